#include "app/DesignScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
constexpr double kDesignPixelsPerInch = 120.0;
}

double DesignScale(const QWidget* widget) {
  const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInch() / kDesignPixelsPerInch : 1.0;
}

int ScaledFromDesign(const QWidget* widget, int designPixels) {
  return qRound(designPixels * DesignScale(widget));
}
