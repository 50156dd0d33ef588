#pragma once

#include "assessment/AssessmentCriteriaItem.h"
#include "assessment/AssessmentValue.h"
#include "network/addr/Address.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kv {

class AccessListEntry;
class Password;

// A word list or one of its keys is missing from the program's resources.
class MissingResourceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// New random values for assessment items, in the form each data type
// prescribes, drawn from built-in word lists and address tables.
//
// Every draw comes from RandomSource::getInstance(), so a ScopedRandom around
// a generation makes it repeatable from its seed. The lists and tables are
// built once and never change; the draws are meant for one thread at a time
// (the source of that thread).
//
// A draw that must differ from the current value gives up after a bounded
// number of tries and keeps the current value: a range of one number or a
// list of one entry cannot yield anything else.
class AssessmentRandomUtil {
public:
    using AddressRow = std::array<Address, 3>;

    // Tries of a draw that must differ before it keeps the current value.
    static constexpr int MAX_DRAWS = 64;

    AssessmentRandomUtil() = default;

    // A new value for the item, derived from or differing from `current` as
    // its data type says; none for the types and keys that have no random
    // form, and for an unknown data type (logged).
    static AssessmentValue getRandomValue(const AssessmentCriteriaItem& item, const AssessmentValue& current);
    static AssessmentValue getRandomValue(const AssessmentCriteriaItem& item)
    {
        return getRandomValue(item, AssessmentValue());
    }

    // ---- the stock of sample values ----
    // The word lists, read from the resources on first use; a missing file
    // or key throws MissingResourceException.
    static const QStringList& getStrings();
    static const QStringList& getHostnames();
    static const QStringList& getDescriptions();
    // A word of its list that differs from `current` (trailing blanks count).
    static QString getString(const std::optional<QString>& current);
    static QString getHostname(const std::optional<QString>& current);
    static QString getDescription(const std::optional<QString>& current);

    // Address rows: address, subnet mask, gateway.
    static const std::vector<AddressRow>& addressTable();
    // Pool rows: first address, last address, subnet mask.
    static const std::vector<AddressRow>& poolTable();
    // Four wildcard masks, then four subnet masks.
    static const std::vector<Address>& maskList();
    static AddressRow buildAddrArray(const char* a, const char* b, const char* c);

    static const AddressRow& getAddressArray();
    // Element 0, 1 or 2 of a fresh row each.
    static Address getIpAddress();
    static Address getSubnetMask();
    static Address getDefaultGateway();
    // The network number of a fresh row.
    static Address getNetworkAddress();
    static const AddressRow& getStartEndMaskAddressArray();
    // A mask of the list that differs from `current`.
    static Address getOspfMask(const std::optional<Address>& current);

    // Reads a word-list file's text: "key=text" lines, text as after the "="
    // with leading blanks dropped, a later line of a key overriding an earlier
    // one, entries in key order 1, 2, ... up to the number of distinct keys.
    // A gap in the keys throws MissingResourceException naming the key.
    static QStringList parseWordList(const QString& text, const QString& baseName);

private:
    static qint64 getLong(const std::optional<qint64>& current, qint64 min, qint64 max);
    static bool getBoolean(const std::optional<bool>& current);
    static AssessmentValue getListSelection(const std::optional<PossibleValues>& choices,
                                            const AssessmentValue& current);
    static Password getPassword(const Password* current);
    static QString getAccessGroup(const std::optional<QString>& current);
    static std::shared_ptr<AccessListEntry> getAccessListEntry(bool standard);
};

}  // namespace kv
