/*
 * Finds layout faults in a shown window: text that overflows its place, characters the font draws
 * as empty boxes, text too faint against what is drawn behind it, table columns outside the
 * viewport, and icons or pictures that draw nothing. TextsOf walks the window's visible widgets
 * and uses each control kind's helper to rebuild every text as it is painted (widget, place in
 * that widget's coordinates, font, alignment, wrap, colour). CheckLayout checks each of these with
 * TextOutside, MissingGlyphs and BackgroundColour/ContrastRatio against a screenshot, then adds
 * CheckColumns and CheckIcons. The only state kept between calls is MissingGlyphs' static cache of
 * font and character results.
 */
#include "tests/support/layoutcheck.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QGlyphRun>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/spreadgrid.h"
#include "platform/spreadgriddelegate.h"

namespace tervan::test {

namespace {

// Writes a rectangle's extent as "WxH px" for finding messages; its position is dropped.
QString Size(const QRect &r) {
    return QStringLiteral("%1x%2 px").arg(r.width()).arg(r.height());
}

// The text a button draws: "&&" is an ampersand, "&x" underlines x.
QString WithoutMnemonic(const QString &text) {
    QString out;
    // An '&' with a character after it is dropped and that character kept as is, so "&&" gives "&"
    // and "&Open" gives "Open"; a lone '&' at the end stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Collapses whitespace and keeps 24 characters plus an ellipsis, so a 30-character text shows its
// first 24 and each message stays on one line.
QString Short(const QString &text) {
    QString one = text.simplified();
    return one.size() > 24 ? one.left(24) + QStringLiteral("…") : one;
}

// A control's name in a finding: its objectName, or its kind and text.
QString NameOf(const QWidget *w, const QString &text) {
    // Without an objectName the name is "parentName/ClassName «text»", with an empty parent part
    // when the parent has no name or there is no parent.
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString parent = w->parentWidget() ? w->parentWidget()->objectName() : QString();
    return QStringLiteral("%1/%2 «%3»")
        .arg(parent, QString::fromLatin1(w->metaObject()->className()), Short(text));
}

// One text as the window draws it: where, in which font and colour.
struct DrawnText {
    // The widget whose coordinates `place` is in: for table cells this is the viewport, for
    // headings the header, and CheckLayout maps `place` from it into the window.
    const QWidget *widget = nullptr;
    QString control;
    QString text;
    QFont font;
    QRect place; // in the widget's coordinates
    Qt::Alignment alignment;
    bool wrap = false;
    // An invalid colour makes CheckLayout skip the contrast check for this text.
    QColor colour;
};

// Turns a 0..255 channel into linear light: 128 gives 0.502, then ((0.502+0.055)/1.055)^2.4 ≈
// 0.216; values up to 0.03928 (about 10 of 255) are only divided by 12.92.
double Channel(double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &c) {
    // Green weighs most: pure white gives 1.0, pure green 0.7152, pure blue 0.0722, black 0.
    return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

// Whether a widget belongs to a composite control checked as a whole
// (the box of a combo box or spin box, the header or viewport of a view).
bool PartOfComposite(const QWidget *w, const QWidget *window) {
    // Walks the ancestors from the parent up to, not including, the window; the composite widget
    // itself is therefore not part of a composite and is checked on its own.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

QColor Role(const QWidget *w, QPalette::ColorRole role) {
    // The Active group is read so the colours are those of a focused window, whatever the focus
    // state during the test.
    return w->palette().color(QPalette::Active, role);
}

void LabelTexts(const QLabel *label, QList<DrawnText> &out) {
    // Labels showing a pixmap are left to CheckIcons, which checks only labels with no text.
    if (label->text().isEmpty() || (label->pixmap().isNull() == false))
        return;
    QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    // Markup is reduced to plain text so tags are not measured as characters; only a label with a
    // buddy shows '&' as an underline, so only then is it dropped.
    if (rich)
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    else if (label->buddy())
        text = WithoutMnemonic(text); // "&x" underlines x, as on a button
    // The contents rectangle shrunk by the label's margin on every side.
    QRect place =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int indent = label->indent();
    // A negative indent is replaced by half an 'x' only when the label has a frame (a 7 px 'x'
    // gives 3 px); without a frame it stays negative and the test below ignores it.
    if (indent < 0 && label->frameWidth() > 0)
        indent = QFontMetrics(label->font()).horizontalAdvance(u'x') / 2;
    // The indent is taken only from the sides the alignment names, so a centred text loses nothing
    // horizontally.
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            place.setLeft(place.left() + indent);
        if (align & Qt::AlignRight)
            place.setRight(place.right() - indent);
        if (align & Qt::AlignTop)
            place.setTop(place.top() + indent);
        if (align & Qt::AlignBottom)
            place.setBottom(place.bottom() - indent);
    }
    out.append({label, NameOf(label, text), text, label->font(), place, align, label->wordWrap(),
                Role(label, label->foregroundRole())});
}

void ButtonTexts(const QAbstractButton *button, QList<DrawnText> &out) {
    // Emptiness is judged after removing mnemonics, while the style option below gets the raw
    // text, as the button paints it.
    const QString text = WithoutMnemonic(button->text());
    if (text.isEmpty())
        return;
    QStyle *style = button->style();
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    // The option mirrors what the button paints, so the style returns the same contents rectangle
    // the text is drawn in.
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (push->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        // A push button's text is taken as centred in its contents; with an icon the left edge
        // moves past the icon's width plus 4 px, so a 16 px icon shifts it by 20 px.
        QRect place = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        if (!button->icon().isNull())
            place.setLeft(place.left() + button->iconSize().width() + 4);
        out.append({button, NameOf(button, text), text, button->font(), place, Qt::AlignCenter, false,
                    Role(button, QPalette::ButtonText)});
        return;
    }
    // Check boxes and radio buttons draw their text left-aligned in the area beside the indicator.
    QStyle::SubElement element;
    if (qobject_cast<const QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    else
        return; // tool buttons show pictures
    const QRect place = style->subElementRect(element, &opt, button);
    out.append({button, NameOf(button, text), text, button->font(), place, Qt::AlignLeft | Qt::AlignVCenter,
                false, Role(button, QPalette::WindowText)});
}

void BoxTexts(const QLineEdit *box, QList<DrawnText> &out) {
    // Empty boxes and boxes whose echo mode is not Normal are skipped, since those do not draw
    // their text as it is.
    if (box->text().isEmpty() || box->echoMode() != QLineEdit::Normal)
        return;
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    // The frame width is asked of the style only when the box has a frame, and the sunken state is
    // set, so the contents rectangle matches the painted one.
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    QRect place = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins m = box->textMargins();
    // Besides the textMargins, 2 px left and right and 1 px top and bottom are taken off.
    place =
        place.adjusted(m.left() + 2, m.top() + 1, -m.right() - 2, -m.bottom() - 1); // the box's own margins
    out.append({box, NameOf(box, box->text()), box->text(), box->font(), place,
                QStyle::visualAlignment(box->layoutDirection(), box->alignment()), false,
                Role(box, QPalette::Text)});
}

void ComboTexts(const QComboBox *combo, QList<DrawnText> &out) {
    // Only the current text is checked: the items of the closed list are not drawn.
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    opt.currentText = text;
    opt.subControls = QStyle::SC_All;
    QRect place =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    // The edit field is narrowed by 1 px on each side; the colour is Text when editable and
    // ButtonText otherwise.
    place = place.adjusted(1, 0, -1, 0);
    out.append({combo, NameOf(combo, text), text, combo->font(), place, Qt::AlignLeft | Qt::AlignVCenter,
                false, Role(combo, combo->isEditable() ? QPalette::Text : QPalette::ButtonText)});
}

void GroupTexts(const QGroupBox *group, QList<DrawnText> &out) {
    // Groups without a title give no text.
    if (group->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = group->title();
    opt.textAlignment = group->alignment();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.lineWidth = 1;
    const QRect label =
        group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
    // the caption may take the whole width of its frame, no more
    const QRect place(label.left(), label.top(), group->width() - label.left(), label.height());
    const QString text = WithoutMnemonic(group->title());
    out.append({group, NameOf(group, text), text, group->font(), place, Qt::AlignLeft | Qt::AlignVCenter,
                false, Role(group, QPalette::WindowText)});
}

// The headings and the cells a table shows on opening (wholly inside its viewport).
void TableTexts(const QTableView *table, QList<DrawnText> &out) {
    // Without a model the table shows nothing to check.
    const QAbstractItemModel *model = table->model();
    if (!model)
        return;
    const QString name = NameOf(table, QString());
    QHeaderView *header = table->horizontalHeader();
    if (header->isVisible()) {
        for (int c = 0; c < model->columnCount(); ++c) {
            // Hidden and zero-width sections are skipped; section positions are in the header's
            // viewport coordinates.
            if (header->isSectionHidden(c) || header->sectionSize(c) <= 0)
                continue;
            const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                                header->height());
            // A section reaching past the viewport's right edge is left to CheckColumns rather
            // than reported as text that does not fit.
            if (section.right() >= header->viewport()->width())
                continue; // outside: the columns' check tells
            const QString text = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(header);
            opt.rect = section;
            opt.text = text;
            opt.section = c;
            const QRect place = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
            const QVariant a = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
            // The model's alignment wins over the header's default; the word-wrap flag is split
            // off into `wrap`.
            const Qt::Alignment align = a.isValid() ? Qt::Alignment(a.toInt()) : header->defaultAlignment();
            const QVariant f = model->headerData(c, Qt::Horizontal, Qt::FontRole);
            const QFont font = f.isValid() ? f.value<QFont>() : header->font();
            DrawnText t{header,
                        QStringLiteral("%1 heading %2").arg(name).arg(c + 1),
                        text,
                        font,
                        place,
                        align & ~Qt::Alignment(Qt::TextWordWrap),
                        bool(align & Qt::TextWordWrap),
                        Role(header, QPalette::ButtonText)};
            out.append(t);
        }
    }
    const auto *grid = qobject_cast<const SpreadGrid *>(table);
    const QWidget *port = table->viewport();
    // The row under the viewport's bottom pixel is the last one; when the rows end above it rowAt
    // gives -1 and the model's last row is used.
    const int lastRow =
        table->rowAt(port->height() - 1) < 0 ? model->rowCount() - 1 : table->rowAt(port->height() - 1);
    // rowAt(0) is -1 on an empty table, so the loop starts at row 0 and then finds no rows.
    for (int r = std::max(table->rowAt(0), 0); r <= lastRow; ++r) {
        if (table->isRowHidden(r))
            continue;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = table->visualRect(index);
            // Cells only partly inside the viewport, such as a half-shown bottom row, are skipped,
            // as are empty cells.
            if (text.isEmpty() || !port->rect().contains(cell))
                continue;
            QStyleOptionViewItem opt;
            opt.initFrom(port);
            opt.rect = cell;
            opt.text = text;
            const QVariant f = index.data(Qt::FontRole);
            opt.font = f.isValid() ? f.value<QFont>() : table->font();
            opt.fontMetrics = QFontMetrics(opt.font);
            opt.features = QStyleOptionViewItem::HasDisplay;
            const QVariant a = index.data(Qt::TextAlignmentRole);
            opt.displayAlignment = a.isValid() ? Qt::Alignment(a.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
            // On a SpreadGrid, cellKind takes 1-based row and column; Number cells are taken as
            // right-aligned whatever the model's alignment says.
            if (grid && grid->cellKind(r + 1, c + 1) == CellKind::Number)
                opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
            // the text margin an item view draws its texts with
            const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
            QRect place = cell.adjusted(margin, 0, -margin, 0);
            // List cells also give up ListArrowSide(cell, font metrics) plus 3 px on the right.
            if (grid && grid->cellKind(r + 1, c + 1) == CellKind::List)
                place.setRight(place.right() - ListArrowSide(cell, opt.fontMetrics) - 3);
            const QVariant fg = index.data(Qt::ForegroundRole);
            // The model's ForegroundRole brush colour wins over the palette's Text.
            const QColor colour = fg.isValid() ? fg.value<QBrush>().color() : Role(table, QPalette::Text);
            DrawnText t{port,
                        QStringLiteral("%1 cell %2,%3").arg(name).arg(r + 1).arg(c + 1),
                        text,
                        opt.font,
                        place,
                        opt.displayAlignment,
                        table->wordWrap(),
                        colour};
            out.append(t);
        }
    }
}

QList<DrawnText> TextsOf(QWidget *window) {
    QList<DrawnText> out;
    // findChildren returns every descendant, not only direct children; the window is put first so
    // its own text is checked too.
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *w : all) {
        // Widgets hidden relative to the window or inside a combo box, spin box or item view are
        // skipped.
        if (!w->isVisibleTo(window) || PartOfComposite(w, window))
            continue;
        // Each widget goes to one helper only; QAbstractButton covers push, check, radio and tool
        // buttons, and other widget kinds give no text.
        if (auto *label = qobject_cast<QLabel *>(w))
            LabelTexts(label, out);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            ButtonTexts(button, out);
        else if (auto *box = qobject_cast<QLineEdit *>(w))
            BoxTexts(box, out);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            ComboTexts(combo, out);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            GroupTexts(group, out);
        else if (auto *table = qobject_cast<QTableView *>(w))
            TableTexts(table, out);
    }
    return out;
}

void CheckColumns(QWidget *window, QList<LayoutFinding> &out) {
    // One finding at most per table: the first column whose span leaves 0..width is reported, then
    // the loop breaks.
    for (QTableView *table : window->findChildren<QTableView *>()) {
        if (!table->isVisibleTo(window) || !table->model())
            continue;
        const int width = table->viewport()->width();
        int total = 0;
        // The total of the shown columns goes into the message to show how far they overrun.
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (!table->isColumnHidden(c))
                total += table->columnWidth(c);
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            if (table->isColumnHidden(c) || table->columnWidth(c) <= 0)
                continue;
            const int left = table->columnViewportPosition(c);
            const int right = left + table->columnWidth(c);
            // A column scrolled off to the left has a negative position and fails as well. With a
            // 400 px viewport and three 150 px columns, column 3 spans 300..450 and is reported
            // with a total of 450.
            if (left >= 0 && right <= width)
                continue;
            out.append({window->objectName(), NameOf(table, QString()), LayoutCheck::ColumnsInside,
                        QStringLiteral("column %1 at %2..%3 px lies outside the viewport of %4 px "
                                       "(the columns total %5 px)")
                            .arg(c + 1)
                            .arg(left)
                            .arg(right)
                            .arg(width)
                            .arg(total)});
            break;
        }
    }
}

bool DrawsNothing(const QPixmap &pixmap) {
    // A null pixmap counts as drawing nothing; otherwise each pixel is read after conversion to
    // ARGB32 until one is not fully transparent.
    if (pixmap.isNull())
        return true;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

void CheckIcons(QWidget *window, QList<LayoutFinding> &out) {
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || PartOfComposite(button, window))
            continue;
        const QString name = NameOf(button, button->text());
        // A button without an icon is reported only when it is a push button with no caption;
        // check, radio and tool buttons without an icon pass.
        if (button->icon().isNull()) {
            if (button->text().isEmpty() && qobject_cast<QPushButton *>(button))
                out.append({window->objectName(), name, LayoutCheck::IconDrawn,
                            QStringLiteral("the button shows neither a caption nor an icon")});
            continue;
        }
        // The icon is rendered at the button's own iconSize, the size it is shown at.
        if (DrawsNothing(button->icon().pixmap(button->iconSize())))
            out.append({window->objectName(), name, LayoutCheck::IconDrawn,
                        QStringLiteral("the icon draws nothing at %1x%2 px")
                            .arg(button->iconSize().width())
                            .arg(button->iconSize().height())});
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Only labels that show a picture and no text are checked.
        if (!label->isVisibleTo(window) || !label->text().isEmpty() || label->pixmap().isNull())
            continue;
        if (DrawsNothing(label->pixmap()))
            out.append({window->objectName(), NameOf(label, QString()), LayoutCheck::IconDrawn,
                        QStringLiteral("the picture draws nothing")});
    }
}

} // namespace

QString CheckName(LayoutCheck check) {
    // The name of each check, as Describe shows it in the square brackets.
    switch (check) {
    case LayoutCheck::TextFits:
        return QStringLiteral("text fits");
    case LayoutCheck::Contrast:
        return QStringLiteral("contrast");
    case LayoutCheck::ColumnsInside:
        return QStringLiteral("columns inside");
    case LayoutCheck::IconDrawn:
        return QStringLiteral("icon drawn");
    case LayoutCheck::GlyphsDrawn:
        return QStringLiteral("glyphs drawn");
    }
    // Reached only for a value outside the enum's cases; the name is then empty.
    return {};
}

QString Describe(const LayoutFinding &f) {
    // Gives "window / control [check]: what", one line per finding.
    return QStringLiteral("%1 / %2 [%3]: %4").arg(f.window, f.control, CheckName(f.check), f.what);
}

// The ink of a glyph is measured in whole pixels, rounded outwards: one
// pixel beyond its place is its faint antialiased edge (the advance itself
// never leaves the place).
constexpr int kInkRounding = 1;

QString TextOutside(const QFont &font, const QRect &place, Qt::Alignment alignment, const QString &text,
                    bool wrap) {
    // Returns an empty string when the text fits, and otherwise a message giving its size and its
    // place.
    const QFontMetrics fm(font);
    // A place with no width or height fails at once, whatever the text.
    if (place.width() <= 0 || place.height() <= 0)
        return QStringLiteral("«%1» has no room (%2)").arg(Short(text), Size(place));
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment v = alignment & Qt::AlignVertical_Mask;
    const QStringList lines = text.split(u'\n');
    // Wrapped text: the font metrics give the wrapped block's bounding rectangle, vertically
    // centred when the alignment names no vertical side.
    if (wrap) {
        int flags = int(alignment) | Qt::TextWordWrap;
        if (!(v))
            flags |= Qt::AlignVCenter;
        QRect laid = fm.boundingRect(place, flags, text);
        // the italic overhang: the ink of each wrapped line, where the line
        // starts, may run past the width the layout gave it (which holds the
        // lean of a line's very last letter, not of a letter before the
        // blank the line breaks at); a line is measured by its own ink
        QString laidText = text;
        // '\n' becomes a line separator so QTextLayout breaks there as boundingRect does.
        laidText.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(laidText, font);
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        int inkRight = laid.right();
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(place.width());
            // Trailing blanks are dropped so a space at a break does not count as ink; a line
            // holding only blanks is skipped.
            QString shown = laidText.mid(line.textStart(), line.textLength());
            while (!shown.isEmpty() && shown.back().isSpace())
                shown.chop(1);
            if (shown.isEmpty())
                continue;
            const int start = place.left() + int(std::floor(line.naturalTextRect().left()));
            // Each line's ink ends at its start plus its tight ink's right edge, less the rounding
            // pixel; the block's right edge only grows from there.
            inkRight = std::max(inkRight, start + fm.tightBoundingRect(shown).right() - kInkRounding);
        }
        layout.endLayout();
        laid.setRight(inkRight);
        if (place.contains(laid))
            return {};
        return QStringLiteral("«%1» needs %2 and has %3").arg(Short(text), Size(laid), Size(place));
    }
    // Unwrapped text: the block is one line's height plus a line spacing per further line; three
    // lines with height 16 and spacing 18 give 52 px.
    const int height = fm.height() + int(lines.size() - 1) * fm.lineSpacing();
    int top = place.top();
    // AlignBottom puts the block's last pixel on the place's bottom; with neither AlignTop nor
    // AlignBottom it is centred.
    if (v & Qt::AlignBottom)
        top = place.bottom() + 1 - height;
    else if (!(v & Qt::AlignTop))
        top = place.top() + (place.height() - height) / 2;
    int inkLeft = INT_MAX, inkRight = INT_MIN, inkTop = INT_MAX, inkBottom = INT_MIN;
    int widest = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty())
            continue;
        const int advance = fm.horizontalAdvance(line);
        widest = std::max(widest, advance);
        // Each line starts where the alignment puts it; justified text is placed as centred.
        int x = place.left();
        if (h & (Qt::AlignRight))
            x = place.right() + 1 - advance;
        else if (h & (Qt::AlignHCenter | Qt::AlignJustify))
            x = place.left() + (place.width() - advance) / 2;
        const QRect ink = fm.tightBoundingRect(line);
        const int base = top + int(i) * fm.lineSpacing() + fm.ascent();
        // The ink counts both the advance box and the glyphs' own ink, so an overhang or a
        // negative bearing widens it.
        inkLeft = std::min({inkLeft, x, x + ink.left()});
        inkRight = std::max({inkRight, x + advance - 1, x + ink.right()});
        inkTop = std::min(inkTop, base + ink.top());
        inkBottom = std::max(inkBottom, base + ink.bottom());
    }
    // Only empty lines: nothing is drawn, so nothing can overflow.
    if (inkLeft == INT_MAX)
        return {};
    QStringList wrong;
    // One pixel of ink beyond each edge is allowed: for a place 10..109, ink to 110 passes and to
    // 111 fails; a line whose advance exceeds the width fails even when its ink fits.
    if (inkLeft < place.left() - kInkRounding || inkRight > place.right() + kInkRounding ||
        (widest > place.width()))
        wrong << QStringLiteral("%1 px wide (ink %2..%3) in %4 px (%5..%6)")
                     .arg(inkRight - inkLeft + 1)
                     .arg(inkLeft)
                     .arg(inkRight)
                     .arg(place.width())
                     .arg(place.left())
                     .arg(place.right());
    if (inkTop < place.top() - kInkRounding || inkBottom > place.bottom() + kInkRounding)
        wrong << QStringLiteral("%1 px tall (ink %2..%3) in %4 px (%5..%6)")
                     .arg(inkBottom - inkTop + 1)
                     .arg(inkTop)
                     .arg(inkBottom)
                     .arg(place.height())
                     .arg(place.top())
                     .arg(place.bottom());
    if (wrong.isEmpty())
        return {};
    return QStringLiteral("«%1» is %2").arg(Short(text), wrong.join(QStringLiteral(", ")));
}

QString MissingGlyphs(const QFont &font, const QString &text) {
    // a character the fonts lack is laid out as glyph 0, the empty box
    static QHash<QString, bool> drawn; // font and character
    // one character at a time, those beyond the Basic Multilingual Plane
    // (a surrogate pair: 🔑) included
    QString missing;
    // Codepoints are walked rather than UTF-16 units, so a surrogate pair is tested as one
    // character; spaces are skipped.
    for (const uint code : text.toUcs4()) {
        if (QChar::isSpace(code))
            continue;
        const char32_t one = code;
        const QString ch = QString::fromUcs4(&one, 1);
        const QString key = font.key() + ch;
        auto found = drawn.constFind(key);
        if (found == drawn.constEnd()) {
            QTextLayout layout(ch, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            // A character is missing when any glyph it is laid out as has index 0.
            bool ok = true;
            for (const QGlyphRun &run : layout.glyphRuns())
                for (quint32 glyph : run.glyphIndexes())
                    ok = ok && glyph != 0;
            found = drawn.insert(key, ok);
        }
        // Each missing character is listed once, in the order first seen.
        if (!*found && !missing.contains(ch))
            missing += ch;
    }
    return missing;
}

double ContrastRatio(const QColor &a, const QColor &b) {
    // The ratio is symmetric and runs from 1 for equal colours to 21 for black and white: (1 +
    // 0.05) / (0 + 0.05).
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor BackgroundColour(const QImage &image, const QRect &area, const QColor &text) {
    // The area is clipped to the image; an area wholly outside it yields an invalid colour, and
    // the contrast check is skipped.
    const QRect r = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int most = 0, inked = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // Alpha is forced to opaque, so colours differing only in transparency count as one.
            const QRgb p = image.pixel(x, y) | 0xFF000000u;
            // the text's own pixels (and a background of its very colour)
            if (std::max({std::abs(qRed(p) - text.red()), std::abs(qGreen(p) - text.green()),
                          std::abs(qBlue(p) - text.blue())}) <= 24) {
                ++inked;
                continue;
            }
            // The most frequent non-text colour wins; on a tie the colour that reached the count
            // first stays.
            const int n = ++counts[p];
            if (n > most) {
                most = n;
                best = p;
            }
        }
    const int all = r.isEmpty() ? 0 : r.width() * r.height();
    if (all == 0)
        return {};
    // text covers far less of its place than this: the place is of its colour
    if (inked * 4 > all * 3 || !most)
        return text;
    return QColor(best);
}

// Leader dots fill a place up to its edge: a run of them on the side a
// text is aligned away from may be cut there, the words may not.  The text
// is measured without them (what stays is drawn where it was).
QString WithoutLeaders(const QString &text, Qt::Alignment alignment) {
    static const QRegularExpression leading(QStringLiteral("^\\s*\\.{3,}")),
        trailing(QStringLiteral("\\.{3,}\\s*$"));
    // Text with several lines is measured whole.
    if (text.contains(u'\n'))
        return text;
    QString words = text;
    // Right-aligned text loses a leading run of three or more dots and left-aligned text a
    // trailing one; centred or justified text keeps both. "Name ......" left-aligned is measured
    // as "Name ".
    if (alignment & Qt::AlignRight)
        words.remove(leading);
    else if (!(alignment & (Qt::AlignHCenter | Qt::AlignJustify)))
        words.remove(trailing);
    // When only dots and blanks would remain the original text is measured.
    return words.trimmed().isEmpty() ? text : words;
}

QList<LayoutFinding> CheckLayout(QWidget *window, const QImage &shot) {
    QList<LayoutFinding> out;
    const QString name = window->objectName();
    // The screenshot is read in window coordinates times its device pixel ratio; at ratio 2, a
    // place at (10,5) of 40x16 is read at (20,10) as 80x32.
    const qreal ratio = shot.devicePixelRatio();
    for (const DrawnText &t : TextsOf(window)) {
        const QString outside =
            TextOutside(t.font, t.place, t.alignment, WithoutLeaders(t.text, t.alignment), t.wrap);
        if (!outside.isEmpty())
            out.append({name, t.control, LayoutCheck::TextFits, outside});
        const QString missing = MissingGlyphs(t.font, t.text);
        if (!missing.isEmpty())
            out.append({name, t.control, LayoutCheck::GlyphsDrawn,
                        QStringLiteral("«%1» draws %2 as empty boxes").arg(Short(t.text), missing)});
        // Disabled widgets are drawn faint on purpose, so their contrast is not checked; their fit
        // and glyphs still are.
        if (!t.widget->isEnabled() || !t.colour.isValid())
            continue;
        const QPoint at = t.widget->mapTo(window, t.place.topLeft());
        const QRect area(QPoint(int(at.x() * ratio), int(at.y() * ratio)), t.place.size() * ratio);
        const QColor back = BackgroundColour(shot, area, t.colour);
        if (!back.isValid())
            continue;
        const double contrast = ContrastRatio(t.colour, back);
        // Any ratio under 3:1 is reported with two decimals.
        if (contrast < 3.0)
            out.append({name, t.control, LayoutCheck::Contrast,
                        QStringLiteral("«%1» in %2 on %3: %4:1")
                            .arg(Short(t.text), t.colour.name(), back.name())
                            .arg(contrast, 0, 'f', 2)});
    }
    // Column and icon findings follow all the text findings.
    CheckColumns(window, out);
    CheckIcons(window, out);
    return out;
}

} // namespace tervan::test
