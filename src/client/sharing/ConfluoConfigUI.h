#pragma once

#include "client/sharing/ContactStatus.h"
#include "network/Network.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QTableView;

namespace kv {

class Confluo;
class PXImageButton;

// The modal dialog that links a connector device to another network of this
// program ("<Local>") or to a network open in an online contact's program, or
// unlinks it. Every opening is built afresh from the device, the open networks
// and the contacts.
class ConfluoConfigUI : public QDialog {
public:
    using ContactPtr = std::shared_ptr<ContactStatus>;
    using ContactSource = std::function<QHash<QString, ContactPtr>()>;
    using NetworkSource = std::function<QList<Network*>()>;

    // An online contact as the contact choice shows it.
    struct DisplayableContactStatus {
        QString user;
        QString title;
        QIcon icon;
        // "alice(Online)": the name part of the user id and the status title.
        QString text() const;
    };

    // The candidate networks, sorted by name without regard to case (stable).
    // Name-only networks made for a contact's list are owned by the model.
    class NetworkTableModel : public QAbstractTableModel {
    public:
        explicit NetworkTableModel(QList<Network*> networks, std::vector<std::unique_ptr<Network>> owned = {},
                                   QObject* parent = nullptr);
        ~NetworkTableModel() override;
        Network* getNetwork(int row) const { return networks_.value(row); }
        int getRowCount() const { return int(networks_.size()); }
        int getColumnCount() const { return 1; }
        QString getValueAt(int row, int column) const;

        int rowCount(const QModelIndex& parent = {}) const override;
        int columnCount(const QModelIndex& parent = {}) const override;
        QVariant data(const QModelIndex& index, int role) const override;
        QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    private:
        QList<Network*> networks_;
        std::vector<std::unique_ptr<Network>> owned_;
    };

    ConfluoConfigUI(QWidget* owner, Confluo& device);
    ~ConfluoConfigUI() override;

    // Builds the dialog beside `topLeft` and runs it modally.
    static void open(Confluo& device, QWidget* owner, std::optional<QPoint> topLeft);

    // Where the online contacts come from; none: the manager's table when the
    // manager exists, else "<Local>" alone.
    static void setContactSource(ContactSource source);
    // Where the open networks come from; none: the program's topology windows.
    static void setNetworkSource(NetworkSource source);

    // The bare form of an address: the text before the first "/".
    static QString bareAddress(const QString& address);

    // For tests and the screenshots.
    QComboBox* userChoice() const { return users_; }
    QTableView* networkTable() const { return netsTable_; }
    PXImageButton* connectButton() const { return connectButton_; }
    QLabel* linkStatusLabel() const { return linkStatus_; }
    NetworkTableModel* tableModel() const { return tableModel_; }

private:
    void buildDialog();
    QWidget* createOptionsPanel();
    QWidget* createUserPanel();
    QWidget* createTablePanel();
    QWidget* createButtonPanel();
    QList<DisplayableContactStatus> getUsers() const;
    QString getSelectedUser() const;
    QList<Network*> getLocalNetworks() const;
    std::vector<std::unique_ptr<Network>> getRemoteNetworks() const;
    std::optional<int> getCurrentRemoteUser() const;
    void userChosen();
    void setModel(NetworkTableModel* model);
    void manageConnectionButton();
    void buttonPressed();
    void connectAndCloseDown();
    void disconnectAndCloseDown();
    void connectToNetwork(int row);
    void closeDown();
    std::optional<int> selectedRow() const;

    Confluo& confluo_;
    QComboBox* users_ = nullptr;
    PXImageButton* connectButton_ = nullptr;
    QTableView* netsTable_ = nullptr;
    NetworkTableModel* tableModel_ = nullptr;
    QLabel* linkStatus_ = nullptr;
    QList<DisplayableContactStatus> entries_;  // index 0 stands for "<Local>"
};

}  // namespace kv
