#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// What a chat room panel decides apart from its widgets: the participant list
// (entries are " " + nickname), who a room message is from, the colour it is
// shown in and whether it is the room's echo of the user's own line, the room
// line's markup, and the cut of a received body to the markup our panes show.
class ChatRoomModel {
public:
    // `roomName` as the user knows it ("Public"), `fullRoomName` the room's
    // address ("public@conference.lab"), `ownUser` the signed-in user's id.
    ChatRoomModel(const QString& roomName, const QString& fullRoomName, const QString& ownUser);

    const QString& roomName() const { return roomName_; }
    // The user part of the own id: the text before the first "@".
    const QString& nickname() const { return nickname_; }
    const QStringList& participants() const { return participants_; }

    // The room's participants after the join, in the room's order, from their
    // addresses; the user's own entry goes first when the room did not list it.
    void loadParticipants(const QStringList& addresses);
    // A presence from the room: available adds the sender's nickname once,
    // unavailable removes it.
    void presence(const QString& fromAddress, bool available);
    void addParticipant(const QString& nickname);
    void removeParticipant(const QString& nickname);

    // The sender of a groupchat message: the room's name for the room's own
    // address (ignoring case), else the nickname (the resource part).
    QString senderOf(const QString& fromAddress) const;
    // "green" for the room itself, "#16569e" for others, none for the room's
    // echo of the user's own line (shown already when it was sent).
    std::optional<QString> colourFor(const QString& sender) const;

    // The room line for a message already converted to markup (once).
    static QString roomLine(const QString& sender, const QString& convertedMessage, const QString& colour,
                            const QString& saysText);
    // A received body cut to the tags u, i, b, a (an http, https, ftp or
    // mailto link), br and the &nbsp; entity; other tags are dropped and
    // stray "&" and "<" escaped, so no body can load or run anything.
    static QString cutBody(const QString& body);
    // The text after the first "/" of an address; empty without one.
    static QString resourcePart(const QString& address);

private:
    QString roomName_;
    QString fullRoomName_;
    QString nickname_;
    QStringList participants_;
};

}  // namespace kv
