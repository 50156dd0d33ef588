#pragma once

#include "client/widgets/PXDialog.h"

namespace kv {

// The DCE or DTE question of a serial cable: the message and two image
// buttons, DCE first. The DCE button answers Connection::DCE (1), the DTE
// button Connection::DTE (2); closing the dialog otherwise keeps DCE.
class SerialTypeDialog : public PXDialog {
public:
    // `start`: the question at the start of a cable, else at its far end.
    SerialTypeDialog(QWidget* owner, const QString& portName, bool start);

    // Shows the question modally beside `near` (the back panel) and returns the answer.
    static int ask(QWidget* owner, const QString& portName, bool start, QWidget* near = nullptr);

    int answer = 1;
};

}  // namespace kv
