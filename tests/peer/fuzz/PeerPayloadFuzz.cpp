// Feeds arbitrary bytes to the messaging library's parser and every element it
// hands over to the peer payload reader, as an incoming message would: the
// reader must refuse or accept, never throw, crash or hang, and whatever it
// accepts must write out as text that reads back.
#include "peer/PeerCodec.h"
#include "support/FuzzSupport.h"

#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void check(const gloox::Tag& element)
{
    const kv::PlexavianPacketExtension prototype;
    std::unique_ptr<gloox::StanzaExtension> read(prototype.newInstance(&element));
    if (!read) {
        std::fprintf(stderr, "no extension for an element\n");
        std::abort();
    }
    const auto& e = static_cast<const kv::PlexavianPacketExtension&>(*read);
    const auto message = kv::PeerCodec::toMessage(QStringLiteral("request:node"), QString(), QString(), &e);
    if (e.isMalformed() != !message) {
        std::fprintf(stderr, "a malformed element mapped to a message, or a good one did not\n");
        std::abort();
    }
    if (e.isMalformed() || !e.isWritable())
        return;
    // A packet's data that do not cross leave an empty map behind once, so
    // the written form settles after one round and stays put from then on.
    const QString written = e.toXML();
    try {
        const QString settled = kv::PeerCodec::decode(written.toUtf8()).toXML();
        const QString again = kv::PeerCodec::decode(settled.toUtf8()).toXML();
        if (again != settled) {
            std::fprintf(stderr, "written form reads back differently:\n%s\n%s\n", settled.toUtf8().constData(),
                         again.toUtf8().constData());
            std::abort();
        }
    } catch (const kv::PeerPayloadException& error) {
        std::fprintf(stderr, "written form refused: %s\n%s\n", error.what(), written.toUtf8().constData());
        std::abort();
    }
    // What the program would send back from the message.
    if (const auto out = kv::PeerCodec::toExtension(*message))
        delete out->tag();
}

class Elements : public gloox::TagHandler {
public:
    void handleTag(gloox::Tag* tag) override
    {
        if (tag->name() == "plexavian") {
            check(*tag);
            return;
        }
        // A message stanza: its payload elements, as the library's extension filter finds them.
        for (const gloox::Tag* child : tag->findChildren("plexavian"))
            check(*child);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvfuzz::silenceLogging();
    Elements elements;
    gloox::Parser parser(&elements);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    parser.feed(bytes);
    return 0;
}
