#pragma once

#include "client/widgets/PXDialog.h"

#include <QPlainTextEdit>

namespace kv {

class Network;

// The troubleshooting-hint dialog: the numbered texts the network collected
// about packets it could not deliver. It has no buttons; the close box ends it.
class SleuthixUI : public PXDialog {
public:
    explicit SleuthixUI(QWidget* owner);
    void setText(const QString& text);
    QString text() const;
    // Brings the network's list up to date for an opening and numbers it:
    // "1) text\n" per entry. A network with the feature off shows only the
    // not-active text; an empty list the no-information text.
    static QString buildText(Network& network);

private:
    QPlainTextEdit* textArea_;
};

}  // namespace kv
