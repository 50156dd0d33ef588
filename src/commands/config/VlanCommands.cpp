/*
 * Runs the VLAN and VTP lines typed on a switch. The session's mode decides where a vlan line
 * goes: the configuration modes change the switch's VLAN list directly, while the VLAN database
 * modes record the change in the switch's VlanDatabase until apply hands it on. Entering a VLAN
 * from a configuration mode leaves its number in the session's mode data, and the later name line
 * reads it back from there. The VLAN commands throw on a node that is not a switch, whereas the
 * VTP commands return empty output.
 */
#include "commands/config/VlanCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/device/Config.h"
#include "network/switch/Switch.h"
#include "network/switch/VlanDatabase.h"
#include "parser/ParserException.h"

#include <stdexcept>

namespace kv {

namespace {

using C = ModeConstants;

// A null node fails the cast just as another kind of device does, so both throw and callers get a
// usable reference.
Switch& theSwitch(Node* node)
{
    auto* device = dynamic_cast<Switch*>(node);
    if (!device)
        throw std::invalid_argument("VLANs belong to a switch");
    return *device;
}

// Decides whether a VTP command prints its message; other models change state silently. The node
// is dereferenced unchecked, so callers test it first.
bool is2950Family(const Node* node)
{
    const NodeModel model = node->getModel();
    return model == NodeModel::Switch2950 || model == NodeModel::Switch3550;
}

bool isVlanDatabaseMode(int type)
{
    return type == C::SWITCH_2950_VLAN_DATABASE_MODE || type == C::SWITCH_3550_VLAN_DATABASE_MODE
        || type == C::SWITCH_4000_VLAN_DATABASE_MODE;
}

// Control characters such as tabs count as blank along with spaces, and so does an empty text.
bool isBlank(const QString& text)
{
    for (const QChar c : text)
        if (c > QLatin1Char(' '))
            return false;
    return true;
}

const QString CLIENT_APPLY = QStringLiteral("In CLIENT state, no apply attempted.\n");

}  // namespace

// ---- vlan ----

int VlanCommand::getVlanId(const QStringList& args)
{
    // A leading no moves the number one word along: it is word 1 in "vlan 5" and word 2 in "no
    // vlan 5".
    return getInt(args, isNo(args.value(0)) ? 2 : 1);
}

std::optional<QString> VlanCommand::getVlanName(const QStringList& args)
{
    // "vlan 5 name LAB" has four words and gives LAB; "vlan 5" gives none. Callers deal with the
    // no form first, so the index counts from a line without no.
    return args.size() >= 4 ? std::optional<QString>(wordAt(args, 3)) : std::nullopt;
}

bool VlanCommand::vlanExists(Switch& device, int id)
{
    // The switch's own list is asked first, and the database buffer only when the VLAN is not
    // there.
    return device.getVlan(id) || device.getVlanDatabase().vlanAddExists(id);
}

bool VlanCommand::isDefaultVlan(const Switch& device, int id)
{
    // Number 1002 is a default VLAN on a 2950, since it exceeds 1001, but an ordinary one on a
    // 3550.
    const int highest = device.getModel() == NodeModel::Switch3550 ? 4094 : 1001;
    return id == 1 || id > highest;
}

bool VlanCommand::isConfigMode(int modeType)
{
    return modeType == C::SWITCH_2950_CONFIG_MODE || modeType == C::SWITCH_3550_CONFIG_MODE
        || modeType == C::SWITCH_4000_CONFIG_MODE;
}

// Handles the configuration modes and also any submode in which a vlan line arrives; a refusal or
// a removal ends such a submode, but leaves a configuration mode in place.
QString VlanCommand::processConfigMode(Switch& device, const QStringList& args, ModeContext& context) const
{
    const int id = getVlanId(args);
    const bool config = isConfigMode(context.getModeType());
    // Tested before the no form, so a VTP client can neither add nor remove a VLAN here.
    if (device.isVtpClient()) {
        if (!config)
            context.change(C::MODE_CHANGE_EXIT);
        return QStringLiteral("VTP VLAN configuration not allowed when device is in CLIENT mode.\n");
    }
    if (isNo(args.value(0))) {
        device.removeVlan(id);
        if (!config)
            context.change(C::MODE_CHANGE_EXIT);
        return QString();
    }
    // Made without a name, which the name command can set once the session is in the VLAN's own
    // mode.
    device.addVlan(id, std::nullopt);
    try {
        context.change(C::MODE_CHANGE_CONFIG_VLAN);
    } catch (const InvalidInputException&) {
        // An edition without the model's VLAN configuration mode keeps the
        // VLAN made and the session where it was.
        return QString();
    }
    // Set only after the mode change succeeds, so a refused change leaves the earlier mode data
    // alone. VLAN 10 is stored as the text "10", which VlanNameCommand turns back into a number.
    context.setModeData(QString::number(id));
    return QString();
}

// The session stays in its mode here, so the name has to come on the same line: "vlan 7 name LAB"
// passes LAB, "vlan 7" passes none.
QString VlanCommand::process1900ConfigMode(Switch& device, const QStringList& args) const
{
    const int id = getVlanId(args);
    if (isNo(args.value(0)))
        device.removeVlan(id);
    else
        device.addVlan(id, getVlanName(args));
    return QString();
}

QString VlanCommand::processVlanDatabaseMode(Switch& device, const QStringList& args) const
{
    const int id = getVlanId(args);
    const QString number = QString::number(id);
    VlanDatabase& database = device.getVlanDatabase();
    if (isNo(args.value(0))) {
        // The default test comes before the existence test, so "no vlan 1" gets this answer
        // whether or not the VLAN is found.
        if (isDefaultVlan(device, id))
            return QStringLiteral("A default VLAN may not be deleted.") + LS;
        if (!vlanExists(device, id))
            return QStringLiteral("VLAN ") + number + QStringLiteral(" does not exist") + LS;
        database.remove(id);
        return QStringLiteral("Deleting VLAN ") + number + QStringLiteral("...") + LS;
    }
    // Only a four-word line giving a name is refused; a plain "vlan 1" goes on. The size test
    // comes first so that word 2 is known to exist.
    if (isDefaultVlan(device, id) && args.size() == 4 && wordAt(args, 2).startsWith(QLatin1Char('n')))
        return QStringLiteral("A default VLAN may not have its name changed.") + LS;
    // Asked before the add, because the lookup also covers the buffer that add is about to change;
    // asked afterwards, a new VLAN could be reported as modified.
    const bool existed = vlanExists(device, id);
    const auto name = getVlanName(args);
    database.add(id, name);
    QString out
        = QStringLiteral("VLAN ") + number + (existed ? QStringLiteral(" modified:") : QStringLiteral(" added:")) + LS;
    // A blank name still goes into the buffer but is not echoed. "vlan 20 name LAB" for a new VLAN
    // prints "VLAN 20 added:" and then the indented name.
    if (name && !isBlank(*name))
        out += QStringLiteral("    Name: ") + *name + LS;
    return out;
}

std::unique_ptr<OutputData> VlanCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Switch& device = theSwitch(node);
    const int type = context.getModeType();
    QString out;
    if (isVlanDatabaseMode(type))
        out = processVlanDatabaseMode(device, args);
    else if (type == C::SWITCH_1900_CONFIG_MODE)
        out = process1900ConfigMode(device, args);
    else
        out = processConfigMode(device, args, context);
    // Runs after each of the three branches, refused lines and buffer-only edits included; only an
    // exception skips it.
    announce(node);
    return text(out);
}

std::unique_ptr<OutputData> VlanNameCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Switch& device = theSwitch(node);
    // Missing or non-numeric mode data becomes 0. When no VLAN is found under the number, the line
    // is dropped without output or announcement.
    const int id = context.getModeDataAsString().value_or(QString()).toInt();
    if (Vlan* vlan = device.getVlan(id)) {
        vlan->setName(isNoForm(args) ? std::nullopt : std::optional<QString>(wordAt(args, 1)));
        announce(node);
    }
    return empty();
}

std::unique_ptr<OutputData> VlanDatabaseCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    Switch& device = theSwitch(node);
    // The mode change comes first, so if it throws, the buffer keeps its pending edits.
    context.change(C::MODE_CHANGE_VLAN_DATABASE);
    device.getVlanDatabase().clear();
    return empty();
}

std::unique_ptr<OutputData> ApplyCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    Switch& device = theSwitch(node);
    // The role is read before the apply, so the answer fits the role in which the apply was made.
    const bool client = device.isVtpClient();
    device.applyVlans();
    announce(node);
    // A client's pending changes are dropped; it says so rather than pretend they took.
    return client ? text(CLIENT_APPLY) : empty();
}

// ---- VTP ----

std::unique_ptr<OutputData> VtpServerCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* device = dynamic_cast<Switch*>(node);
    if (!device)
        return empty();
    // Read before the role changes; afterwards the message could no longer tell a real change from
    // a repeated line.
    const bool client = device->isVtpClient();
    device->becomeVtpServer();
    if (!is2950Family(node))
        return empty();
    return text(client ? QStringLiteral("Setting device to VTP SERVER mode\n")
                       : QStringLiteral("Device mode already VTP SERVER.\n"));
}

std::unique_ptr<OutputData> VtpClientCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* device = dynamic_cast<Switch*>(node);
    if (!device)
        return empty();
    const bool client = device->isVtpClient();
    // The no form makes the switch a server whatever it was; the earlier role only selects the
    // message.
    if (isNoForm(args)) {
        device->becomeVtpServer();
        if (!is2950Family(node))
            return empty();
        return text(client ? QStringLiteral("Resetting device to VTP SERVER mode.\n")
                           : QStringLiteral("Device mode not VTP CLIENT.\n"));
    }
    device->becomeVtpClient();
    if (!is2950Family(node))
        return empty();
    return text(client ? QStringLiteral("Device mode already VTP CLIENT.\n")
                       : QStringLiteral("Setting device to VTP CLIENT mode.\n"));
}

std::unique_ptr<OutputData> VtpDomainCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* device = dynamic_cast<Switch*>(node);
    if (!device)
        return empty();
    const QString& domain = wordAt(args, 2);
    // The old domain has to be fetched before it is replaced. With none set, the first "LAB" is
    // reported as a change from NULL to LAB.
    const auto old = device->getRunningConfig()->getString(Node::VTP_DOMAIN);
    device->setVtpDomain(domain);
    if (!is2950Family(node))
        return empty();
    return text(QStringLiteral("Changing VTP domain name from ") + old.value_or(QStringLiteral("NULL"))
        + QStringLiteral(" to ") + domain + QLatin1Char('\n'));
}

std::unique_ptr<OutputData> VtpPasswordCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    // Prints nothing on any model, unlike the domain command, which echoes its value on a 2950 or
    // 3550.
    if (auto* device = dynamic_cast<Switch*>(node))
        device->setVtpPassword(wordAt(args, 2));
    return empty();
}

}  // namespace kv
