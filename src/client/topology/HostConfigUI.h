#pragma once

#include "network/addr/Address.h"

#include <QDialog>
#include <QLineEdit>
#include <QPoint>

#include <optional>

class QAbstractButton;
class QRadioButton;

namespace kv {

class EndHost;

// The modal dialog that sets a host's name and the addressing of its port
// "E0/0": automatic (DHCP) or a static address, mask and gateway. The host
// changes only on OK, and only when all three address fields read.
class HostConfigUI : public QDialog {
public:
    static constexpr QLatin1String SEPARATOR{"."};

    // The text rules of one octet part: at most three characters, the first
    // of an insertion a digit; "." moves the focus on instead of inserting.
    class IPDocument {
    public:
        static constexpr int CHAR_LIMIT = 3;
        explicit IPDocument(QLineEdit* part) : part_(part) {}
        void setNextField(QWidget* next) { nextField_ = next; }
        QWidget* nextField() const { return nextField_; }
        // Inserts `text` at `offset`, replacing the `replaced` characters there
        // (a selection); a refused text changes nothing.
        void insertString(int offset, const QString& text, int replaced = 0);

    private:
        QLineEdit* part_;
        QWidget* nextField_ = nullptr;
    };

    // One octet's text field: every typed, pasted, dropped or composed text
    // goes through its IPDocument.
    class IPPart : public QLineEdit {
    public:
        explicit IPPart(QWidget* parent = nullptr);
        IPDocument& document() { return document_; }
        void insertText(const QString& text);
        void pasteText();

    protected:
        void keyPressEvent(QKeyEvent* e) override;
        void inputMethodEvent(QInputMethodEvent* e) override;
        void dropEvent(QDropEvent* e) override;
        void mouseReleaseEvent(QMouseEvent* e) override;
        void contextMenuEvent(QContextMenuEvent* e) override;

    private:
        IPDocument document_;
    };

    // Four octet parts with "." labels between them.
    class IPAddressField : public QWidget {
    public:
        explicit IPAddressField(QWidget* parent = nullptr);
        // None empties the four parts.
        void setAddress(const std::optional<Address>& address);
        // None when all four parts are blank; otherwise the parts joined by "."
        // as typed; raises NumberFormatError unless that is a dotted quad.
        std::optional<Address> getAddress() const;
        void setEnabled(bool enabled);
        void requestFocus();
        void setNextField(QWidget* next);
        IPPart* part(int index) const { return parts_[index]; }

    private:
        IPPart* parts_[4];
    };

    HostConfigUI(QWidget* owner, EndHost& host);

    // Builds the dialog for the host with `owner` as its window, places its
    // top-left corner at `topLeft` (centred on the owner when none) and shows
    // it modally; the back panel's address area calls this.
    static void open(EndHost& host, QWidget* owner, std::optional<QPoint> topLeft = std::nullopt);

    EndHost& host() const { return host_; }
    QLineEdit* hostNameField() const { return hostNameField_; }
    QRadioButton* autoButton() const { return autoButton_; }
    QRadioButton* manualButton() const { return manualButton_; }
    IPAddressField* hostField() const { return hostField_; }
    IPAddressField* subnetField() const { return subnetField_; }
    IPAddressField* gatewayField() const { return gatewayField_; }
    QAbstractButton* okButton() const { return okButton_; }
    QAbstractButton* cancelButton() const { return cancelButton_; }

    // Fills the fields from the host: its port's address, mask and gateway and its host name.
    void populateFields();
    // OK: true when the host took the values and the dialog closed.
    bool save();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildFrame();
    QWidget* buildOptionsPanel();
    QWidget* buildButtonPanel();
    void setAddressFieldsEnabled(bool enabled);
    void populateAddressFields();

    EndHost& host_;
    QLineEdit* hostNameField_ = nullptr;
    QRadioButton* autoButton_ = nullptr;
    QRadioButton* manualButton_ = nullptr;
    IPAddressField* hostField_ = nullptr;
    IPAddressField* subnetField_ = nullptr;
    IPAddressField* gatewayField_ = nullptr;
    QAbstractButton* okButton_ = nullptr;
    QAbstractButton* cancelButton_ = nullptr;
};

}  // namespace kv
