// GoogleTest and the Qt headers nearly every test file includes, directly or
// through the forms under test. Kept small: a larger header costs more to
// load into every file than it saves in parsing.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include "support/qt_printers.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
