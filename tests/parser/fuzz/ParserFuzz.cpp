// Feeds word lines to the parser of the fixture grammar: every answer must be
// a class name, a help text, a completion or one of the typed parser errors.
#include "../FixtureParser.h"

#include <QRegularExpression>

#include <log4cxx/logger.h>

#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

kvtest::FixtureParser& parser()
{
    static kvtest::FixtureParser* instance = [] {
        log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
        return new kvtest::FixtureParser;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int operation = data[0] % 3;
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QStringList words = line.split(QRegularExpression(QStringLiteral("[ \\t\\r\\n]+")), Qt::SkipEmptyParts);
    const QStringList typed = words;
    try {
        switch (operation) {
        case 0:
            parser().parseSyntax(words);
            break;
        case 1:
            parser().parseHelp(words, nullptr);
            break;
        default: {
            const QString completed = parser().parseCommandComplete(words);
            if (words.size() != typed.size() || completed != words.join(u' ') + u' ')
                std::abort();
            break;
        }
        }
    } catch (const kv::InvalidInputException& e) {
        if (e.getIndexOfError() < 0)
            std::abort();
    } catch (const kv::ParserException& e) {
        // The other three carry no position; a bare ParserException is never raised.
        if (e.kindName() == QStringLiteral("ParserException") || e.getIndexOfError() != -1)
            std::abort();
        if (operation == 2 && words != typed)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
