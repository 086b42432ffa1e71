#pragma once
// Signals reach a form's handlers through RunGuarded, so that an exception a
// handler raises is shown once and never unwinds through Qt's event loop.
#include "platform/errors.h"

#include <QObject>

namespace tav {

template <class Sender, class Signal, class Form>
QMetaObject::Connection ConnectGuarded(Sender *sender, Signal signal, Form *form, void (Form::*handler)())
{
    return QObject::connect(sender, signal, form, [form, handler] { RunGuarded([&] { (form->*handler)(); }); });
}

}  // namespace tav
