#include "platform/qttranslation.h"

#include <QCoreApplication>
#include <QResource>
#include <QTranslator>

#include <cstring>
#include <mutex>

namespace tervan {

namespace {

const char *const kCatalogue = ":/translations/qt_el.qm";

// Qt's texts are asked for only when one of its dialogs or menus opens, and
// most runs never open one: the catalogue is unpacked at the first text
// asked for, and gives from then on exactly what the loaded catalogue gives.
class CatalogueAtFirstUse final : public QTranslator {
public:
    explicit CatalogueAtFirstUse(QObject *parent) : QTranslator(parent) {}

    // the catalogue built into the program holds texts (asking would unpack it)
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override {
        // Installing asks at once which way the language is written; Greek
        // is written left to right, as the catalogue says too.
        if (context != nullptr && sourceText != nullptr && std::strcmp(context, "QGuiApplication") == 0 &&
            std::strcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return QStringLiteral("LTR");
        return loaded().translate(context, sourceText, disambiguation, n);
    }

private:
    const QTranslator &loaded() const {
        std::call_once(once_, [this] { (void)catalogue_.load(QString::fromLatin1(kCatalogue)); });
        return catalogue_;
    }

    mutable std::once_flag once_;
    mutable QTranslator catalogue_;
};

} // namespace

bool InstallQtGreek(QCoreApplication &app) {
    // a catalogue that is not there leaves Qt's own English texts
    if (!QResource(QString::fromLatin1(kCatalogue)).isValid())
        return false;
    // owned by the application, so that it lives as long as the texts it gives
    return QCoreApplication::installTranslator(new CatalogueAtFirstUse(&app));
}

} // namespace tervan
