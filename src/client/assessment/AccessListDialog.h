#pragma once

#include "network/packet/AccessList.h"

#include <QDialog>
#include <QString>

#include <exception>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kv {

// The modal editor of one access-list entry of an assessment template: the
// entry as choice lists and address fields, a live preview of the setting,
// and a checked new entry on OK. The standard form shows the condition and
// the source; the extended form adds protocol, destination, operator and port.
class AccessListDialog : public QDialog {
public:
    static constexpr QLatin1String ADDRESS{"A.B.C.D"};
    static constexpr QLatin1String SOURCE_WILDCARD{"Wildcard Bits"};
    static constexpr QLatin1String HOST_ADDRESS{"Host  Address"};
    static constexpr int ADDRESS_FLD_SIZE = 11;
    static constexpr int TOP = 1;
    static constexpr int LEFT = 1;
    static constexpr int BOTTOM = 1;
    static constexpr int RIGHT = 1;

    // A failed check: the control's kind and its code letter "A" to "H".
    class ValidateException : public std::exception {
    public:
        static constexpr int ADDRESS = 0;
        static constexpr int OPERATOR = 1;
        static constexpr int PORT = 2;
        ValidateException(int type, const QString& code) : type_(type), code_(code) {}
        int getType() const { return type_; }
        const QString& getCode() const { return code_; }
        // The explanation of the code, ending in " (" + code + ")".
        QString getMessage() const;
        const char* what() const noexcept override { return "access-list entry check failed"; }

    private:
        int type_;
        QString code_;
    };

    // Builds and loads the window; does not show it.
    AccessListDialog(QWidget* owner, bool standard, const AccessListEntry& entry);
    ~AccessListDialog() override;

    bool isStandardAccessList() const { return isStandard_; }
    bool isExtendedAccessList() const { return !isStandard_; }
    bool isOk() const { return isOk_; }
    // A new entry from the controls; meant for controls that passed the checks.
    AccessListEntry getAccessListEntry() const;
    QString getAccessListString() const;
    // Throws ValidateException for the first failed check.
    void validateAccessList() const;

    // OK and Cancel as their buttons do.
    void ok();
    void cancel();

    QListWidget* permitDenyList() const { return permitDenyList_; }
    QListWidget* protocolList() const { return protocolList_; }
    QListWidget* sourceTypeList() const { return sourceTypeList_; }
    QListWidget* destinationTypeList() const { return destinationTypeList_; }
    QListWidget* operatorList() const { return operatorList_; }
    QListWidget* portList() const { return portList_; }
    QLineEdit* sourceAddressField() const { return sourceAddressFld_; }
    QLineEdit* sourceAddress2Field() const { return sourceAddress2Fld_; }
    QLineEdit* destinationAddressField() const { return destinationAddressFld_; }
    QLineEdit* destinationAddress2Field() const { return destinationAddress2Fld_; }
    QLabel* sourceAddress2Label() const { return sourceAddress2Lbl_; }
    QLabel* destinationAddress2Label() const { return destinationAddress2Lbl_; }
    QLabel* statusLabel() const { return statusLbl_; }

    // The type list choice of one side: "any", "host" or "specify address".
    static constexpr int TYPE_ANY = 0;
    static constexpr int TYPE_HOST = 1;
    static constexpr int TYPE_SPECIFY = 2;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void initComponents();
    QWidget* buildStandardPanel();
    QWidget* buildExtendedPanel();
    void loadEntry();
    void setTypeList(QListWidget* list, QLineEdit* first, QLineEdit* second, QLabel* caption,
                     const std::optional<Address>& address, const std::optional<Address>& mask, bool host);
    void typeChanged(QListWidget* list, QLineEdit* first, QLineEdit* second, QLabel* caption);
    void protocolChanged();
    void operatorChanged();
    void setStatus();
    void closeDialog();
    QString sideText(QListWidget* list, QLineEdit* first, QLineEdit* second, bool writeHost) const;

    AccessListEntry ale_;
    bool isStandard_;
    bool isOk_ = false;
    bool loading_ = false;
    QListWidget* permitDenyList_ = nullptr;
    QListWidget* protocolList_ = nullptr;
    QListWidget* sourceTypeList_ = nullptr;
    QListWidget* destinationTypeList_ = nullptr;
    QListWidget* operatorList_ = nullptr;
    QListWidget* portList_ = nullptr;
    QLineEdit* sourceAddressFld_ = nullptr;
    QLineEdit* sourceAddress2Fld_ = nullptr;
    QLineEdit* destinationAddressFld_ = nullptr;
    QLineEdit* destinationAddress2Fld_ = nullptr;
    QLabel* sourceAddress2Lbl_ = nullptr;
    QLabel* destinationAddress2Lbl_ = nullptr;
    QLabel* statusLbl_ = nullptr;
    QWidget* overlay_ = nullptr;
};

}  // namespace kv
