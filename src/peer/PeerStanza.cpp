/*
 * Turns a peer message into an XML element and back for gloox. tag writes the serial and one child
 * per field, and newInstance reads them within fixed limits; an extension that holds no message is
 * how an unreadable element is reported.
 */
#include "peer/PeerStanza.h"

#include <gloox/tag.h>

namespace kv {

namespace {
const std::string kElement = "plexavian";
const std::string kNamespace = "plexavian:kovrel";
}  // namespace

PeerStanza::PeerStanza() : gloox::StanzaExtension(kType) {}

PeerStanza::PeerStanza(const PeerMessage& message) : gloox::StanzaExtension(kType), message_(message) {}

const std::string& PeerStanza::filterString() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string filter = "/message/" + kElement + "[@xmlns='" + kNamespace + "']";
    return filter;
}

gloox::StanzaExtension* PeerStanza::newInstance(const gloox::Tag* tag) const
{
    auto* ext = new PeerStanza();
    if (!tag || tag->name() != kElement || tag->xmlns() != kNamespace)
        return ext;
    PeerMessage m;
    qsizetype total = 0;
    int count = 0;
    for (const gloox::Tag* child : tag->children()) {
        if (child->name() == "serial") {
            bool ok = false;
            m.serial = QString::fromStdString(child->cdata()).toULongLong(&ok);
            if (!ok)
                return ext;
        } else if (child->name() == "field") {
            const QString name = QString::fromStdString(child->findAttribute("name"));
            const QString value = QString::fromStdString(child->cdata());
            total += name.size() + value.size();
            // The 513th field makes the element unreadable, repeated names counted too; the text
            // total is in UTF-16 units, names and values together.
            if (name.isEmpty() || ++count > kMaxFields || total > kMaxText)
                return ext;
            m.fields.insert(name, value);
        }
    }
    ext->message_ = m;
    return ext;
}

gloox::Tag* PeerStanza::tag() const
{
    auto* t = new gloox::Tag(kElement);
    t->setXmlns(kNamespace);
    if (!message_)
        return t;
    // Each child attaches itself to t, which then frees it; the caller owns t.
    new gloox::Tag(t, "serial", std::to_string(message_->serial));
    for (auto it = message_->fields.cbegin(); it != message_->fields.cend(); ++it) {
        auto* f = new gloox::Tag(t, "field", it.value().toStdString());
        f->addAttribute("name", it.key().toStdString());
    }
    return t;
}

}  // namespace kv
