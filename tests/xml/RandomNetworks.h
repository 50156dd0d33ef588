/*
 * Builds a pseudo-random network from a seed and turns a network into a sorted list of text lines,
 * so that a test can compare the state before a save with the state after a read. A Holds value
 * limits the models and network-wide settings to those a format carries. Randomiser adds and fills
 * the devices one by one, cables them once they exist, then sets the network's own values and
 * hands it over. Its draws come from one generator, so one more draw at any point shifts the draws
 * after it. fingerprint() works on the models alone and needs no Randomiser.
 */
#pragma once

// Random networks for the property tests of the network file formats, and the
// model state a file is to keep, gathered without any writer.

#include "xml/XmlTestKit.h"

#include "network/port/Connection.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SerialInterface.h"

#include <QSet>

#include <random>

namespace kvtest {

using namespace kv;


// Random networks of the real models with random settings of every kind the
// format carries; each must save and read back to the same model state.
// The models and network-wide settings a format holds.
struct Holds {
    // The values are the numbers that Randomiser::build() draws and switches on, from Host = 0 up
    // to Connector = 8, so the order here, the range of that draw and its case labels must change
    // together.
    enum Model { Host, WirelessHost, Router2600, Router3200, Switch1900, Switch2950, Switch3550, Switch4000, Connector };
    QSet<int> models = {Host, WirelessHost, Router2600, Router3200, Switch1900, Switch2950, Switch3550, Switch4000,
                        Connector};
    // When false, build() sets no password, adds no attachment and turns Sleuthix on without a
    // draw.
    bool networkExtras = true;  // network password, trace switch, attachments
};

class Randomiser {
public:
    // The same seed with the same Holds repeats the same draws in one build of the program. A
    // second build() on the same object goes on in the sequence instead of starting it again.
    explicit Randomiser(unsigned seed, Holds holds = Holds()) : rng_(seed), holds_(holds) {}

    std::unique_ptr<Network> build()
    {
        kvtest::TestNetworkBuilder b(QStringLiteral("random ") + text());
        Network& n = b.network();
        const int devices = pick(1, 9);
        bool confluo = false;
        for (int i = 0; i < devices; ++i) {
            AbstractNode* d = nullptr;
            // The model is drawn before it is checked against holds_, so a model the format lacks
            // uses up its turn. The device count is thus an upper limit, and a network without
            // devices can come out.
            const int model = pick(0, 8);
            if (!holds_.models.contains(model))
                continue;
            switch (model) {
            case 0: d = &b.add(std::make_unique<Host>()); break;
            case 1: d = &b.add(std::make_unique<WirelessHost>()); break;
            case 2: d = &b.add(std::make_unique<Router2600>()); break;
            case 3: d = &b.add(std::make_unique<Router3200>()); break;
            case 4: d = &b.add(std::make_unique<Switch1900>()); break;
            case 5: d = &b.add(std::make_unique<Switch2950>()); break;
            case 6: d = &b.add(std::make_unique<Switch3550>()); break;
            case 7: d = &b.add(std::make_unique<Switch4000>()); break;
            default:
                // A network gets one connector at most. This continue belongs to the for loop, so
                // it also passes over the fill() below, where d would still be null.
                if (confluo)
                    continue;
                confluo = true;
                d = &b.add(std::make_unique<Confluo>());
            }
            fill(*d);
        }
        // Cabling waits for the end of the loop because it pairs ports of different devices, and
        // fill() has by then added the loopbacks it must pass over.
        cableSome(n);
        if (holds_.networkExtras && chance())
            n.setPassword(text());
        n.setSleuthixEnabled(!holds_.networkExtras || chance());
        n.setBackgroundColorRGB(pick(-2, 0xFFFFFF));
        if (holds_.networkExtras && chance()) {
            Attachment a(text() + QStringLiteral(".") + QStringLiteral("txt"), text().toUtf8());
            a.setPoint(QPoint(pick(0, 500), pick(0, 500)));
            n.addAttachment(a);
        }
        return b.release();
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance() { return pick(0, 1) == 1; }
    // Texts with the characters that need care: markup, ":", blanks, non-Latin.
    QString text()
    {
        static const QStringList parts = {"a", "Z9", ":", "&", "<x>", "\"q\"", " ", "ü", "日本", "'", "-"};
        QString t;
        const int n = pick(1, 5);
        for (int i = 0; i < n; ++i)
            t += parts.at(pick(0, parts.size() - 1));
        // The result is never empty and has no blank at either end: the draws " ", "&", " " give
        // "&", and blanks alone give "t". Five parts of three characters make 15 at most, which
        // stays under the 22 characters a loaded host name is cut to.
        return t.trimmed().isEmpty() ? QStringLiteral("t") : t.trimmed();
    }
    // The last octet keeps clear of 0 and 255, so with the /24 mask that fill() sets on a port,
    // the address is neither the network nor the broadcast address of its subnet, which a router's
    // port in a file may not hold.
    Address address() { return Address(pick(1, 223), pick(0, 255), pick(0, 255), pick(1, 254)); }
    // One of the two host addresses of a /30 subnet, as the console takes them.
    Address pointToPointAddress()
    {
        // For example, 5 * 4 + 2 = 22 lies in the subnet that starts at 20, whose host addresses
        // are 21 and 22 and whose broadcast address is 23. The highest value is 63 * 4 + 2 = 254.
        return Address(pick(1, 223), pick(0, 255), pick(0, 255), pick(0, 63) * 4 + pick(1, 2));
    }

    void fill(AbstractNode& d)
    {
        d.setPoint(QPoint(pick(0, 900), pick(0, 700)));
        d.setChanged(chance());
        Config& store = *d.getRunningConfig();
        store.put(QString(Node::HOSTNAME), text());
        store.putInt(QStringLiteral("EXEC_TIMEOUT"), pick(-5, 1000));
        // The text may itself hold ":", the sign that parts a password's text, level and flag in a
        // file, so these values also try how the reader splits them.
        store.put(QStringLiteral("ENABLE_PASSWORD"),
                  ConfigValue(Password(text(), chance() ? std::optional<QString>(QStringLiteral("15")) : std::nullopt,
                                       chance())));
        store.put(QStringLiteral("CLOCK_SET_TIME"), ConfigValue(QDateTime::fromMSecsSinceEpoch(pick(0, 1 << 30))));
        for (NodeInterface* port : d.getInterfaces()) {
            if (!chance())
                continue;
            if (chance() && !dynamic_cast<Confluo*>(&d))
                port->getIPConfig().setIPAddress(address(), Address(255, 255, 255, 0));
            if (chance() && !dynamic_cast<Confluo*>(&d))
                port->setDescription(text());
            port->setShutdown(chance());
            port->setCdpEnabled(chance());
            // The connector's ports stand for the far network's: no console sets them.
            if (dynamic_cast<Confluo*>(&d))
                continue;
            if (chance())
                port->setOspfCost(pick(1, 65535));
            // Three states are tried: no NAT setting in half of the draws, otherwise true or
            // false.
            if (chance())
                port->setNat(chance());
            if (auto* fast = dynamic_cast<FastEthernetInterface*>(port); fast && !dynamic_cast<Confluo*>(&d)) {
                if (chance())
                    fast->setVlanId(pick(2, 1005));
                fast->setPortFast(chance());
                if (chance())
                    fast->excludeVlan(pick(2, 1005));
            }
            if (auto* serial = dynamic_cast<SerialInterface*>(port); serial && d.isRouter()) {
                if (chance())
                    serial->setClockRate(64000);
                if (chance())
                    serial->addDlci(pick(16, 1007));
                if (chance()) {
                    // The name joins the port's name and a number, such as S0/0.42. The settings
                    // below are made before the object moves into the port, since sub is empty
                    // after the move.
                    auto sub = std::make_unique<SubInterface>(port->getName() + QStringLiteral(".") + QString::number(pick(1, 99)), port);
                    sub->setDlci(pick(16, 1007));
                    sub->getIPConfig().setIPAddress(pointToPointAddress(), Address(255, 255, 255, 252));
                    port->addSubInterface(std::move(sub));
                }
            }
        }
        if (auto* router = dynamic_cast<Router*>(&d)) {
            if (chance()) {
                auto loop = std::make_unique<LoopbackInterface>(pick(0, 50), router);
                loop->getIPConfig().setIPAddress(address(), Address(255, 255, 255, 255));
                router->getRunningPorts()->add(std::move(loop));
            }
            if (chance()) {
                AccessList* list = router->createAccessList(pick(1, 199));
                AccessListEntry entry(chance(), address());
                entry.setMask(Address(0, 0, 0, 255));
                entry.setDestAddress(address());
                entry.setIsDestinationHost(chance());
                entry.setIsHost(chance());
                entry.setEstablished(chance());
                list->addEntry(entry);
            }
            // No value in half of the draws, otherwise true or false; fingerprint() keeps the
            // three apart as none, 1 and 0.
            if (chance())
                router->getRunningConfig()->getOspfStubs().insert(pick(0, 100), chance() ? std::nullopt : std::optional<bool>(chance()));
            if (chance())
                router->getRunningConfig()->getHostsTable().insert(text(), {address(), address()});
            if (chance()) {
                auto p = router->newProcess(RoutingProtocol::Eigrp, pick(1, 65535));
                p->addNetworkStatement(QStringLiteral("n"), IPProtocol::NetworkStatement{address(), std::nullopt, 0});
                router->addEigrpProtocol(std::move(p));
            }
        }
        if (auto* sw = dynamic_cast<Switch*>(&d)) {
            // 1005 is the highest VLAN number a file stores in the list of a 2950, so the range
            // ends there.
            if (chance())
                sw->addVlan(pick(2, 1005), text());
            // Built after addVlan(), so a VLAN drawn above is already in the list when the tree is
            // made.
            if (auto* s2950 = dynamic_cast<Switch2950*>(sw))
                s2950->buildSpanningTree();
        }
    }

    // Both ports leave the free list even when the pair is turned down, so no port is given two
    // cables and the number drawn is an upper limit. A serial port is joined to a serial port
    // alone, and the two ends must be on different devices.
    void cableSome(Network& n)
    {
        QList<NodeInterface*> free;
        for (Node* d : n.getNodes())
            for (NodeInterface* p : d->getInterfaces())
                if (!dynamic_cast<LoopbackInterface*>(p) && !p->getConnection())
                    free << p;
        const int cables = pick(0, 6);
        for (int i = 0; i < cables && free.size() >= 2; ++i) {
            NodeInterface* a = free.takeAt(pick(0, free.size() - 1));
            NodeInterface* b = free.takeAt(pick(0, free.size() - 1));
            const bool serialA = dynamic_cast<SerialInterface*>(a) != nullptr;
            const bool serialB = dynamic_cast<SerialInterface*>(b) != nullptr;
            if (serialA != serialB || a->getNode() == b->getNode())
                continue;
            auto link = kvtest::cable(*a->getNode(), a->getName().toLatin1().constData(), *b->getNode(),
                                      b->getName().toLatin1().constData());
            if (serialA && chance())
                link->setClockSide(QString(Connection::INITIATER_HAS_CLOCK));
        }
    }

    std::mt19937 rng_;
    Holds holds_;
};

// The model state the format is to keep, gathered without the writer.
inline QStringList fingerprint(Network& n)
{
    // The lines of a device begin with its type and id, so that they can still be told apart once
    // the list is sorted. Some settings enter by their number alone, such as the addresses of a
    // host name and the networks of an EIGRP process, so a change inside them that keeps the
    // number does not show.
    QStringList out;
    out << n.getName() << n.getPassword().value_or(QString()) << QString::number(n.isSleuthixEnabled())
        << QString::number(n.getBackgroundColorRGB());
    for (const Attachment& a : n.getAttachments())
        out << a.getFullName() + QString::fromUtf8(a.getData()) + QString::number(a.getPoint()->x());
    for (Node* node : n.getNodes()) {
        auto* d = dynamic_cast<AbstractNode*>(node);
        const QString id = d->getType() + QLatin1Char(' ') + d->getId().value_or(QString());
        out << id + QStringLiteral(" at ") + QString::number(d->getPoint()->x()) + QLatin1Char(',')
                + QString::number(d->getPoint()->y()) + QStringLiteral(" changed ") + QString::number(d->hasChanged())
                + QStringLiteral(" mac ") + (d->getMACAddress() ? d->getMACAddress()->toString() : QString());
        Config& store = *d->getRunningConfig();
        for (const QString& key : store.keySet()) {
            const ConfigValue v = store.get(key);
            QString value = configValueText(v);
            // Written out in full so that a change of text, level or flag shows: the text a:b,
            // without a level and encrypted, becomes a:b|-|1.
            if (const auto* p = std::get_if<Password>(&v))
                value = p->getValueIgnoreEncryption() + QLatin1Char('|') + p->getLevel().value_or(QStringLiteral("-"))
                    + QLatin1Char('|') + QString::number(p->isEncrypted());
            out << id + QLatin1Char(' ') + key + QLatin1Char('=') + value;
        }
        for (const auto& list : store.getAccessLists())
            for (const AccessListEntry& e : list->getEntries())
                out << id + QStringLiteral(" acl ") + list->getId().value_or(QString()) + e.toString()
                        + QString::number(e.isDestinationHost());
        for (auto it = store.getOspfStubs().cbegin(); it != store.getOspfStubs().cend(); ++it)
            out << id + QStringLiteral(" stub ") + QString::number(it.key())
                    + (it.value() ? QString::number(*it.value()) : QStringLiteral("none"));
        for (auto it = store.getHostsTable().cbegin(); it != store.getHostsTable().cend(); ++it)
            out << id + QStringLiteral(" host ") + it.key() + QString::number(it.value().size());
        for (const auto& [as, p] : store.getEigrpProtocols())
            out << id + QStringLiteral(" eigrp ") + QString::number(as) + QString::number(p->getNetworks().size());
        for (const Vlan& v : store.getVlans())
            out << id + QStringLiteral(" vlan ") + v.toString();
        for (NodeInterface* p : d->getInterfaces()) {
            QString line = id + QLatin1Char(' ') + p->getName() + QLatin1Char(' ') + p->getIPConfig().toString()
                + p->getDescription().value_or(QStringLiteral("-")) + QString::number(p->isShutDown())
                + QString::number(p->isCdpEnabled()) + QString::number(p->getOspfCost())
                + (p->getNat() ? QString::number(*p->getNat()) : QStringLiteral("n"));
            if (auto* fast = dynamic_cast<FastEthernetInterface*>(p))
                line += QString::number(fast->getVlanId()) + QString::number(fast->getPortFast())
                    + QString::number(fast->getExcludedVlans().size());
            if (auto* serial = dynamic_cast<SerialInterface*>(p))
                line += QString::number(serial->getClockRate()) + QString::number(serial->getDlcis().size())
                    + QString::number(serial->hasClock());
            for (SubInterface* s : p->getSubInterfaces())
                line += s->getName() + s->getIPConfig().toString() + QString::number(s->getDlci());
            // A cable shows up in two lines, one for each of its ports, each naming the device and
            // port at the far end, so a cable lost on one side alone changes the list.
            if (const auto& c = p->getConnection()) {
                NodeInterface* far = c->getOtherEnd(d);
                line += QStringLiteral(" cable ") + (far ? far->getNode()->getName() + far->getName() : QString())
                    + c->getClockSide().value_or(QString());
            }
            out << line;
        }
    }
    // A read network holds its devices grouped by model.
    out.sort();
    return out;
}

}  // namespace kvtest
