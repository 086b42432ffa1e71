#pragma once
// Signals reach a form's handlers through RunGuarded, so that an exception a
// handler raises is shown once and never unwinds through Qt's event loop.
#include "platform/errors.h"

#include <QObject>

namespace tav {

// A handler's result, where it has one, is not wanted by the signal.
template <class Sender, class Signal, class Form, class Result>
QMetaObject::Connection ConnectGuarded(Sender *sender, Signal signal, Form *form, Result (Form::*handler)())
{
    return QObject::connect(sender, signal, form, [form, handler] { RunGuarded([&] { (form->*handler)(); }); });
}

}  // namespace tav
