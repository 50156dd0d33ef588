#pragma once

#include "assessment/AssessmentValue.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kv {

class AssessmentCriteriaItem;
class Network;
// An item array of a template group or an item's entries; an empty place is null.
using AssessmentItems = std::vector<std::shared_ptr<AssessmentCriteriaItem>>;
// A choice list: display text to stored value, sorted by display text.
using PossibleValues = QMap<QString, AssessmentValue>;

// One assessed setting of a lab-assessment template: named by its key, shown
// under its label, with a data type, maybe a choice list and numeric limits,
// and a prescribed value (none: reading looks at the network). A null text is
// none.
class AssessmentCriteriaItem {
public:
    static constexpr int NO_INDEX = -99;

    static constexpr int NONE_VALUE_TYPE = -1;
    static constexpr int YES_NO_VALUE_TYPE = 0;
    static constexpr int CLOCK_RATE_VALUE_TYPE = 1;
    static constexpr int INTERFACE_VALUE_TYPE = 2;
    static constexpr int PORT_DUPLEX_VALUE_TYPE = 3;
    static constexpr int TRUNK_MODE_VALUE_TYPE = 4;
    static constexpr int SWITCHPORT_ENCAPSULATION_VALUE_TYPE = 5;
    static constexpr int PORT_SPEED_VALUE_TYPE = 6;
    static constexpr int SERIAL_ENCAPSULATION_VALUE_TYPE = 7;
    static constexpr int DTE_DCE_VALUE_TYPE = 8;
    static constexpr int PORT_FRAME_LMI_VALUE_TYPE = 9;
    static constexpr int VTP_CLIENT_SERVER_VALUE_TYPE = 10;
    static constexpr int FRAME_RELAY_ROUTE_INTERFACE_VALUE_TYPE = 11;
    static constexpr int CONFIG_REG_VALUE_TYPE = 12;
    static constexpr int SUBINT_SWITCHPORT_ENCAPSULATION_VALUE_TYPE = 13;
    static constexpr int ISIS_LEVEL_VALUE_TYPE = 14;

    AssessmentCriteriaItem(bool assessable, const QString& label, const QString& key, int idx, int dataType,
                           qint64 minValue, qint64 maxValue);
    AssessmentCriteriaItem(bool assessable, const QString& label, const QString& key, int idx, int dataType);
    AssessmentCriteriaItem(bool assessable, const QString& label, const QString& key, int idx);
    // A group item of the template tree.
    AssessmentCriteriaItem(const QString& key, const QString& label);
    virtual ~AssessmentCriteriaItem() = default;

    virtual QString toString() const;
    // A deep copy: fresh standard choice list of the same code, the flags, the
    // value copied as its data type says (some types copy none), the children.
    // The old value is not copied.
    virtual std::shared_ptr<AssessmentCriteriaItem> clone() const;

    virtual void setRemoveable(bool on) { removeable_ = on; }
    virtual void setRemove(bool on) { remove_ = on; }
    virtual void setRandomizeable(bool on) { randomizeable_ = on; }
    virtual void setRandom(bool on) { random_ = on; }
    // Always records the yes/no code, whatever list it is given.
    virtual void setPossibleValues(const PossibleValues& values) { setPossibleValues(YES_NO_VALUE_TYPE, values); }
    virtual void setPossibleValues(int type, const PossibleValues& values);
    virtual void setOldValue(const AssessmentValue& value) { oldValue_ = value; }
    virtual void setChildren(const std::optional<AssessmentItems>& children) { children_ = children; }
    virtual void setAssessable(bool on) { assessable_ = on; }
    // Sets the value without touching any network.
    virtual void resetValue(const AssessmentValue& value) { value_ = value; }
    virtual void clearValue() { value_ = AssessmentValue(); }
    // The template prescribed a value that could not be taken (a stored value
    // that does not fit the item's data type, a value its data type does not
    // copy): a test network made from it would keep the master's value.
    void setValueLeftOut(bool on) { valueLeftOut_ = on; }
    bool isValueLeftOut() const { return valueLeftOut_; }
    // Whether the data type is one the program makes and stores values of.
    static bool isKnownDataType(int dataType);

    virtual bool isRemoveable() const { return removeable_; }
    virtual bool isRemove() const { return remove_; }
    virtual bool isRandomizeable() const { return randomizeable_; }
    virtual bool isRandom() const { return random_; }
    virtual bool isAssessable() const { return assessable_; }
    virtual bool hasValue() const { return !value_.isNone(); }
    virtual bool hasPossibleValues() const { return possibleValues_ && !possibleValues_->isEmpty(); }
    virtual bool hasChildren() const { return children_ && !children_->empty(); }

    virtual const AssessmentValue& getValue() const { return value_; }
    // The prescribed value; without one, the setting that the key names, read
    // from the network now. Reading stores nothing in the item and creates no
    // sub-interface or routing process: an IGRP, EIGRP or OSPF process the
    // router lacks reads as a new process with its defaults. An item whose key
    // is just its device key (a parent of entries) reads the device's whole
    // collection. A malformed key is a value error; a missing port, router or
    // sub-interface an error.
    virtual AssessmentValue getValue(Network* network) const;
    // The setting that the key names, read from the network now, whatever the
    // item prescribes.
    AssessmentValue readValue(Network* network) const;
    // Writes the value into the setting that the key names, the way the
    // configuration commands would, and keeps it as the prescribed value once
    // the write succeeded; a refused value changes neither the item nor, as
    // far as its form decides, the setting. A missing sub-interface is made;
    // an IGRP or OSPF process the router lacks is a value error, a missing
    // EIGRP process is added. A malformed key is a value error; a missing
    // device or port an error. Where the device's saved configuration holds
    // the setting as it was, the value is written there too, so that a reload
    // brings back what was written, not what was replaced.
    virtual void setValue(Network* network, const AssessmentValue& value);
    // Writes the prescribed value: only for an item that holds one and has no
    // child list at all (an empty list blocks it too).
    virtual void setValue(Network* network);
    virtual QString getToolTip() const { return label_; }
    virtual int getPossibleValuesType() const { return possibleValuesType_; }
    virtual const std::optional<PossibleValues>& getPossibleValues() const { return possibleValues_; }
    virtual const AssessmentValue& getOldValue() const { return oldValue_; }
    virtual qint64 getMinValue() const { return minValue_; }
    virtual qint64 getMaxValue() const { return maxValue_; }
    virtual const QString& getLabel() const { return label_; }
    virtual const QString& getKey() const { return key_; }
    virtual int getIdx() const { return idx_; }
    // The text after the label's first colon, untrimmed; the whole label without one.
    virtual QString getDisplayLabel() const;
    virtual int getDataType() const { return dataType_; }
    virtual const std::optional<AssessmentItems>& getChildren() const { return children_; }

    // The standard choice list of a possible-value code; none for -1 and unknown codes.
    static std::optional<PossibleValues> standardPossibleValues(int type);
    // A value as an item of `dataType` copies it; none where the type copies none
    // or the value is not of the type's form.
    static AssessmentValue copyValue(const AssessmentValue& value, int dataType);

private:
    // The write itself, into the running settings.
    void writeRunning(Network* network, const AssessmentValue& value) const;

    QString key_;
    QString label_;
    int idx_;
    int dataType_;
    std::optional<PossibleValues> possibleValues_;
    int possibleValuesType_ = NONE_VALUE_TYPE;
    qint64 minValue_;
    qint64 maxValue_;
    AssessmentValue value_;
    AssessmentValue oldValue_;
    std::optional<AssessmentItems> children_;
    bool assessable_;
    bool randomizeable_ = true;
    bool removeable_ = true;
    bool random_ = false;
    bool remove_ = false;
    bool valueLeftOut_ = false;
};

}  // namespace kv
