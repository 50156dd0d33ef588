/*
 * Turns the words of the access list commands into entries of a router's lists and into the list
 * names bound to ports. Numbered lists get their entries from a single command. Named lists take
 * two steps: IpAccessListCommand finds or makes the list and leaves its id in the session's mode
 * data, and NamedListEntryCommand later looks the list up by that id. Words are read by position,
 * so a leading no-word shifts the indexes by one.
 */
#include "commands/config/AccessListCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/addr/Address.h"
#include "network/packet/AccessList.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "parser/ParserException.h"

#include <stdexcept>

namespace kv {

namespace {

Router& router(Node* node)
{
    // A null node ends in the same throw, because casting a null pointer gives null.
    auto* r = dynamic_cast<Router*>(node);
    if (!r)
        throw std::invalid_argument("access lists belong to routers");
    return *r;
}

// In a wildcard mask a set bit means "ignore this bit", so all ones beside the zero address covers
// every address.
const Address kAnyMask(QStringLiteral("255.255.255.255"));

}  // namespace

// ---- access-list ----

bool AccessListCommand::getIsPermit(const QStringList& args)
{
    // Whatever does not start with 'p', a missing word included, counts as deny.
    return args.value(2).toLower().startsWith(QLatin1Char('p'));
}

std::optional<Address> AccessListCommand::getAddress(const QStringList& args, int index)
{
    if (args.value(index).toLower().startsWith(QLatin1Char('a')))
        return std::nullopt;
    return Address(args.at(index));
}

std::optional<QString> AccessListCommand::getPort(const QStringList& args)
{
    // The size test keeps size() - 2 from going below zero. In "access-list 101 permit tcp any any
    // eq WWW" the second-to-last word is "eq", so the result is "www".
    if (args.size() < 2 || !args.at(args.size() - 2).toUpper().startsWith(QLatin1Char('E')))
        return std::nullopt;
    return args.last().toLower();
}

AccessListEntry AccessListCommand::createExtendedEntry(const QStringList& args, bool permit)
{
    const QString protocol = args.at(3);
    // Six words, as in "access-list 101 permit ip any any", leave exactly one word for each end,
    // at 4 and 5. Here "any" becomes an absent address with a zero mask, while the longer form
    // below writes it as the zero address with a full mask.
    if (args.size() <= 6) {
        return AccessListEntry(
            permit, protocol, getAddress(args, 4), Address::ZERO_ADDRESS, getAddress(args, 5), Address::ZERO_ADDRESS);
    }
    AccessListEntry entry(permit, protocol, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    int at = 4;
    // One end: any, host A.B.C.D, or A.B.C.D WILD; `host` tells whether it is one host.
    auto end = [&](std::optional<Address>& address, std::optional<Address>& mask, bool& host) {
        const QString& word = args.at(at);
        if (isAny(word)) {
            address = Address::ZERO_ADDRESS;
            mask = kAnyMask;
            at += 1;
        } else if (isHost(word)) {
            address = Address(args.at(at + 1));
            mask = Address::ZERO_ADDRESS;
            host = true;
            at += 2;
        } else {
            address = Address(word);
            mask = Address(args.at(at + 1));
            host = *mask == Address::ZERO_ADDRESS;
            at += 2;
        }
    };
    std::optional<Address> address;
    std::optional<Address> mask;
    bool host = false;
    end(address, mask, host);
    entry.setSourceAddress(address);
    entry.setMask(mask);
    entry.setIsHost(host);
    // The "any" branch does not write the flag, so without this reset a host source would mark an
    // "any" destination as a host too.
    host = false;
    end(address, mask, host);
    entry.setDestAddress(address);
    entry.setDestinationMask(mask);
    entry.setIsDestinationHost(host);

    if (const auto port = getPort(args))
        entry.setPort(*port);
    const QString last = args.last().toUpper();
    if (last.startsWith(QLatin1String("ES")))
        entry.setEstablished(true);
    else if (last.startsWith(QLatin1String("EC")))
        entry.setEchoReply(true);
    else if (last.startsWith(QLatin1Char('U')))
        entry.setUnreachable(true);
    return entry;
}

std::unique_ptr<OutputData> AccessListCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Router& r = router(node);
    if (isNoForm(args)) {
        // Port bindings that name the list keep the name.
        r.removeAccessList(getInt(args, 2));
        announce(node);
        return empty();
    }
    const int number = getInt(args, 1);
    const bool permit = getIsPermit(args);
    std::optional<AccessListEntry> entry;
    // Numbers below 100 take the standard form, which has a source only; the others take the
    // extended form with protocol and two ends.
    if (number < 100) {
        const QString& word = args.at(3);
        if (word.toLower().startsWith(QLatin1Char('h'))) {
            entry.emplace(permit, Address(args.at(4)));
        } else if (word.toLower().startsWith(QLatin1Char('a'))) {
            entry.emplace(permit, std::nullopt);
        } else {
            std::optional<Address> mask;
            if (args.size() > 4)
                mask = Address(args.at(4));
            // A zero mask is dropped, so the entry is built the same way as for the address typed
            // without a mask.
            if (mask && *mask == Address::ZERO_ADDRESS)
                mask.reset();
            entry.emplace(permit, Address(word), mask);
        }
    } else {
        entry.emplace(createExtendedEntry(args, permit));
    }
    // The list is looked up or made only after the entry is built, so a word that is no address
    // throws before an empty list can appear.
    AccessList* list = r.getAccessList(number);
    if (!list)
        list = r.createAccessList(number);
    list->addEntry(*entry);
    announce(node);
    return empty();
}

// ---- ip access-list ----

std::unique_ptr<OutputData> IpAccessListCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    if (isNoForm(args)) {
        r.removeAccessList(args.at(4));
        announce(node);
        // The no form can also be typed from inside another configuration mode, which is then
        // left; in ROUTER_CONFIG_MODE there is nothing to leave.
        if (context.getModeType() != ModeConstants::ROUTER_CONFIG_MODE)
            context.change(ModeConstants::MODE_CHANGE_EXIT);
        return empty();
    }
    const QString& name = args.at(3);
    // A list that already has this name is reused with its entries, so entering its mode again
    // extends it.
    AccessList* list = r.getAccessListById(name);
    const QString kind = args.value(2).toLower();
    if (kind.startsWith(QLatin1Char('s'))) {
        context.change(ModeConstants::MODE_CHANGE_STANDARD_NACL);
        if (!list)
            list = r.createAccessList(name, AccessList::STANDARD);
    } else if (kind.startsWith(QLatin1Char('e'))) {
        context.change(ModeConstants::MODE_CHANGE_EXTENDED_NACL);
        if (!list)
            list = r.createAccessList(name, AccessList::EXTENDED);
    }
    // NamedListEntryCommand depends on this id. Without a list or an id the mode data is cleared,
    // and permit and deny then throw instead of changing some earlier list.
    context.setModeData(list && list->getId() ? QVariant(*list->getId()) : QVariant());
    return empty();
}

// ---- permit and deny of a named list ----

std::unique_ptr<OutputData> NamedListEntryCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    const auto id = context.getModeDataAsString();
    AccessList* list = id ? r.getAccessListById(*id) : nullptr;
    if (!list)
        throw std::invalid_argument("the mode names no access list");
    const bool no = isNoForm(args);
    const int at = no ? 2 : 1;
    // A word that is no address (the grammar admits a free word there) is
    // shown as invalid input at that word; the list stays unchanged.
    auto address = [&](int index) {
        try {
            return Address(args.at(index));
        } catch (const std::exception&) {
            throw InvalidInputException(getCommandLineLength(args, index));
        }
    };
    const QString word = args.at(at).toLower();
    std::optional<Address> source;
    std::optional<Address> mask;
    if (word.startsWith(QLatin1Char('a'))) {
        // Unlike the numbered standard form, which passes an absent address for "any", named lists
        // write it as the zero address with a full mask.
        source = Address::ZERO_ADDRESS;
        mask = kAnyMask;
    } else if (word.startsWith(QLatin1Char('h'))) {
        source = address(at + 1);
    } else {
        source = address(at);
        if (args.size() > at + 1)
            mask = address(at + 1);
        if (mask && *mask == Address::ZERO_ADDRESS)
            mask.reset();
    }
    // Adding and removing share this construction. The no form hands removeEntry a newly built
    // entry, so any normalising, such as the dropped zero mask, has to stay the same for both.
    const AccessListEntry entry(permit_, source, mask);
    if (no)
        list->removeEntry(entry);
    else
        list->addEntry(entry);
    announce(node);
    return empty();
}

// ---- ip access-group ----

std::unique_ptr<OutputData> IpAccessGroupCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = currentPort(node, context);
    // Stays empty for the no form, and storing the empty value clears the binding. The list is not
    // looked up, so a port can name one that does not exist yet.
    std::optional<QString> list;
    if (!isNoForm(args))
        list = args.at(2);
    // The direction is read from the end because the last word holds it with or without a leading
    // no-word.
    if (args.last().toLower().startsWith(QLatin1Char('i')))
        port.setIpInAccessList(list);
    else
        port.setIpOutAccessList(list);
    announce(node);
    return empty();
}

}  // namespace kv
