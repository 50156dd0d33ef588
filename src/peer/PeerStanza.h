#pragma once

#include "peer/PeerMessage.h"

#include <gloox/stanzaextension.h>

#include <optional>

namespace kv {

// The element <plexavian xmlns="plexavian:kovrel"> that carries a peer
// message's serial and named fields inside a message stanza; the stanza's id is
// the message id. Values go out as escaped text; a malformed element reads as
// none and the stanza is dropped.
class PeerStanza : public gloox::StanzaExtension {
public:
    static constexpr int kType = gloox::ExtUser + 41;
    static constexpr int kMaxFields = 512;
    static constexpr qsizetype kMaxText = 8 * 1024 * 1024;

    PeerStanza();
    explicit PeerStanza(const PeerMessage& message);

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override { return new PeerStanza(*this); }

    // The serial and fields read from the element; none when it was malformed.
    const std::optional<PeerMessage>& message() const { return message_; }

private:
    std::optional<PeerMessage> message_;
};

}  // namespace kv
