#pragma once
// A text area's context menu as the user opens it: AWith is handed the menu while it is open, and
// the menu is closed after it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "ui/TextArea.h"

inline void WithContextMenu(TMemo& AMemo, const std::function<void(QMenu&)>& AWith)
{
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        AWith(*menu);
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), AMemo.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(AMemo.viewport(), &event);
}
