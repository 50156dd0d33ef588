#pragma once

// What the two version-4 dialects' tests share: the small devices and pieces
// of configuration the rows are made of, the looks at a network read, the
// fixtures that read a document with a dialect's builder, and a dialect as
// the parameter of the tests both run alike.

#include "FenraTestKit.h"
#include "XmlTestKit.h"
#include "support/LogCapture.h"

#include "network/packet/AccessList.h"
#include "network/port/EthernetInterface.h"
#include "network/port/SerialInterface.h"
#include "network/routing/IPRoute.h"

#include <functional>
#include <memory>
#include <ostream>
#include <span>

namespace kvtest::v4 {

using fenra::Device;
using fenra::port;
using fenra::ports;
using kv::Network;
using kv::Node;

// A router with `running`, its ports' bodies, loopbacks and `startup`; the
// caller writes it in its dialect.
inline Device routerDevice(const QString& running, const QMap<QString, QString>& bodies = {},
    const QString& loopbacks = {}, const QString& startup = {})
{
    Device d {QStringLiteral("router2600")};
    d.running = running;
    d.runningPorts = ports(d.model, bodies, loopbacks);
    d.startup = startup;
    return d;
}

inline Device hostDevice(const QString& body)
{
    Device d {QStringLiteral("host")};
    d.runningPorts = port(QStringLiteral("ethernet"), QStringLiteral("E0/0"), body);
    return d;
}

inline QString parms(const QString& name, const QString& type, const QString& value)
{
    return QStringLiteral("<parms><parm name=\"%1\" type=\"%2\">%3</parm></parms>").arg(name, type, value);
}

inline kv::Router* routerOf(const Network& network)
{
    for (Node* node : network.getNodes())
        if (auto* r = dynamic_cast<kv::Router*>(node))
            return r;
    return nullptr;
}

inline QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString passwordOf(const Network& n, const char* key)
{
    const auto p = routerOf(n)->getRunningConfig()->getPassword(QString::fromLatin1(key));
    if (!p)
        return QStringLiteral("none");
    return p->getValueIgnoreEncryption() + QLatin1Char(' ') + p->getLevel().value_or(QStringLiteral("-"))
        + QLatin1Char(' ') + flag(p->isEncrypted());
}

inline QString routeLook(const Network& n)
{
    QStringList out;
    const auto& table = routerOf(n)->getRoutingTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        QString ports;
        if ((*it)->getInterfaces())
            for (auto p = (*it)->getInterfaces()->cbegin(); p != (*it)->getInterfaces()->cend(); ++p)
                ports += QLatin1Char(' ') + p.key() + (p.value() ? QStringLiteral("=port") : QStringLiteral("=none"));
        out << it.key() + QLatin1Char(' ') + QString::number((*it)->getAdministrativeDistance()) + ports;
    }
    return out.join(QStringLiteral("; "));
}

inline QString route(const char* key, const char* distance, const QString& interfaces = {})
{
    return QStringLiteral("<route key=\"%1\"><destinationNetwork>10.9.0.0</destinationNetwork><destinationSubnet>"
                          "255.255.0.0</destinationSubnet><nextHop>10.0.0.2</nextHop>%2"
                          "<administrativeDistance>%3</administrativeDistance><metric>0</metric></route>")
        .arg(QString::fromLatin1(key), interfaces, QString::fromLatin1(distance));
}

inline QString accessLists(const QString& lists)
{
    return QStringLiteral("<accessLists>") + lists + QStringLiteral("</accessLists>");
}

inline QString accessLook(const Network& n)
{
    QStringList out;
    for (const auto& list : routerOf(n)->getRunningConfig()->getAccessLists()) {
        QString line
            = list->getId().value_or(QStringLiteral("-")) + QLatin1Char(' ') + QString::number(list->getType());
        for (const auto& e : list->getEntries())
            line += QLatin1Char(' ') + (e.isPermit() ? QStringLiteral("permit ") : QStringLiteral("deny "))
                + e.getProtocol().value_or(QStringLiteral("-"));
        out << line;
    }
    return out.join(QStringLiteral("; "));
}

// Each router's S0/0: its id, whether it clocks the line, and the rate.
inline QString clockLook(const Network& n)
{
    QStringList out;
    for (Node* node : n.getNodes()) {
        auto* s = dynamic_cast<kv::SerialInterface*>(node->getInterface(QStringLiteral("S0/0")));
        out << node->getId().value_or(QString()) + QLatin1Char(' ') + flag(s->hasClock()) + QLatin1Char(' ')
                + QString::number(s->getClockRate());
    }
    return out.join(QStringLiteral(", "));
}

inline QString serial(const QString& name, const QString& after)
{
    return port(QStringLiteral("serial"), name, QStringLiteral("<primaryIpConfig/>") + after);
}

inline QString fast(const QString& name, const QString& body)
{
    return port(QStringLiteral("fastEthernet"), name, body);
}

inline kv::EthernetInterface* hostPort(const Network& n)
{
    return dynamic_cast<kv::EthernetInterface*>(n.getNodes().first()->getInterface(QStringLiteral("E0/0")));
}

// The small lab both dialects' load tests read: a host cabled to a router
// with a hostname and an enable password.
inline Device labRouter()
{
    Device r {QStringLiteral("router2600")};
    r.running = QStringLiteral("<parms><parm name=\"HOSTNAME\" type=\"string\">Edge</parm>"
                               "<parm name=\"ENABLE_PASSWORD\" type=\"password\">Orchid:15:false</parm></parms>");
    return r;
}

// The network's name and each device's type, id and hostname.
inline QString describe(const Network& n)
{
    QStringList out {n.getName()};
    for (kv::Node* node : n.getNodes())
        out << node->getType() + QLatin1Char(' ') + node->getId().value_or(QString()) + QLatin1Char(' ')
                + node->getRunningConfig()->getString(QString(kv::Node::HOSTNAME)).value_or(QStringLiteral("-"));
    return out.join(QStringLiteral(", "));
}

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override { kv::Scheduler::setInstance(nullptr); }
    kv::ManualScheduler clock;
};

struct Row {
    const char* name;
    QByteArray text;
    // A look at the network read, compared with `expected`; none: the load
    // must fail with a message holding `expected`.
    std::function<QString(const Network&)> look;
    QString expected;
};

class ReaderTest : public ::testing::Test {
protected:
    explicit ReaderTest(int type) : type_(type) {}

    void SetUp() override
    {
        kv::Scheduler::setInstance(&clock);
        kvtest::LogCapture::clear();
    }
    void TearDown() override { kv::Scheduler::setInstance(nullptr); }

    // The network read with the fixture's builder, or the failure's message.
    std::unique_ptr<Network> read(const QByteArray& text, QString& failure) { return read(text, failure, type_); }

    std::unique_ptr<Network> read(const QByteArray& text, QString& failure, int type)
    {
        try {
            return kv::NetworkDirector::buildNetwork(text, type);
        } catch (const kv::BuildNetworkException& e) {
            failure = e.getMessage();
        }
        return nullptr;
    }

    // Reads each row with the fixture's builder, the log cleared before each.
    void expectRows(std::span<const Row> rows)
    {
        for (const Row& row : rows) {
            kvtest::LogCapture::clear();
            QString failure;
            auto network = read(row.text, failure);
            if (row.look) {
                ASSERT_TRUE(network) << row.name << ": " << failure.toStdString();
                EXPECT_EQ(row.look(*network), row.expected) << row.name;
                network->removeAllNodes();
            } else {
                EXPECT_FALSE(network) << row.name;
                EXPECT_TRUE(failure.contains(row.expected)) << row.name << ": " << failure.toStdString();
            }
        }
    }

    kv::ManualScheduler clock;

private:
    int type_;
};

// A dialect, for the tests both run alike: its reader and schema, how it
// writes a device and a document, and what its load tests expect.
struct Dialect {
    const char* name;  // how the test list names the instance
    int builder;
    QString schema;
    QString (*device)(const Device&);
    QByteArray (*document)(const QString& devices, const QString& connections);
    bool (*isOwnReader)(const kv::NetworkBuilder*);
    QString workFile;
    QString handWrittenLab;  // a source path
    QString handWrittenLook;  // describe() of it
    // Lines a network writes that the hand-written lab does not hold.
    QList<QByteArray> unheldLines;
    // Elements nested past the parser's bound; `opening` is the prolog and
    // the root's start tag.
    QByteArray (*deeplyNested)(const QByteArray& opening);
    const char* deepNestingFailure;
};

inline void PrintTo(const Dialect& d, std::ostream* os)
{
    *os << d.name;
}

}  // namespace kvtest::v4
