#include "ui/Styles.h"

#include <QApplication>
#include <QFile>

#include "ui/QtString.h"

void SetStyle(const String& AName)
{
    Q_INIT_RESOURCE(styles); // the style sheets live in a static library, which the linker would drop
    QFile sheet(QStringLiteral(":/styles/") + ToQString(AName) + QStringLiteral(".qss"));
    if (!sheet.open(QIODevice::ReadOnly))
        throw EStyleNotFound(Format(u"Style '%s' not found", {AName}));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}
