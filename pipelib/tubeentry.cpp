/*
 * Turns a pipe entry into the texts of its seven boxes and back. ShownTexts formats each figure
 * through ShownFigure; TakeEntry compares the boxes with those texts and copies in only the fields
 * whose typed value reads differently; EntryFromBoxes builds a whole new entry. Every figure is
 * reached through FigureMember, indexed by TubeField, so the nominal diameter (index 0, a text
 * with no float member) is always handled on its own before the loops that start at 1. The check
 * and message helpers test typed or imported entries in a per-variant order and build the Greek
 * confirmation, refusal and deletion lines.
 */
#include "pipelib/tubeentry.h"

#include <algorithm>
#include <cmath>

#include "foundation/text.h"

namespace tervan {

namespace {

// Indexed by TubeField, so ChangeLine picks the prefix with the same index as the shown text.
const char *const kPrefixes[kTubeFields] = {
    "ΟΝΟΜΑΣΤΙΚΗ ΔΙΑΜΕΤΡΟΣ -> Από [ ",      "ΕΞΩΤΕΡΙΚΗ ΔΙΑΜΕΤΡΟΣ -> Από [ ", "ΕΣΩΤΕΡΙΚΗ ΔΙΑΜΕΤΡΟΣ -> Από [ ",
    "ΔΙΑΤΟΜΗ ΣΩΛΗΝΟΣ -> Από [ ",           "ΒΑΡΟΣ ΣΩΛΗΝΟΣ -> Από [ ",       "ΤΡΑΧΥΤΗΤΑ ΣΩΛΗΝΟΣ -> Από [ ",
    "ΕΙΔ. ΒΑΡΟΣ ΥΛΙΚΟΥ ΣΩΛΗΝΟΣ -> Από [ ",
};

// Counts the decimal separators in a text; CheckEntry refuses a figure with more than one, e.g.
// "1,2,3" gives 2.
int Decimals(std::string_view text, char decimal) {
    return static_cast<int>(std::count(text.begin(), text.end(), decimal));
}

} // namespace

int MaskDecimals(TubeField f) {
    switch (f) {
    case TubeField::Nominal:
        return 0;
    case TubeField::Out:
    case TubeField::Area:
        return 2;
    case TubeField::In:
    case TubeField::Weight:
        return 3;
    case TubeField::Roughness:
        return 4;
    case TubeField::SpecGrav:
        return 1;
    }
    // Reached only by a value outside the enumerators.
    return 0;
}

// In the main program every figure except the specific weight is written with all its digits;
// otherwise the mask decimals of the field apply, e.g. Roughness always shows 4 decimals.
std::string ShownFigure(float value, TubeField f, TubeVariant variant, const Separators &seps) {
    // the specific weight has its mask in both programs
    if (variant == TubeVariant::Main && f != TubeField::SpecGrav)
        return FormatNumberText(value, seps);
    return FormatPattern(static_cast<double>(value), MaskDecimals(f), true, seps);
}

// Nominal has no float member and gets nullptr, so every caller must keep TubeField::Nominal out
// of `entry.*FigureMember(f)`.
float TubeRecord::*FigureMember(TubeField f) {
    switch (f) {
    case TubeField::Nominal:
        return nullptr;
    case TubeField::Out:
        return &TubeRecord::OutDiameter;
    case TubeField::In:
        return &TubeRecord::InDiameter;
    case TubeField::Area:
        return &TubeRecord::PipeArea;
    case TubeField::Weight:
        return &TubeRecord::Weight;
    case TubeField::Roughness:
        return &TubeRecord::Roughness;
    case TubeField::SpecGrav:
        return &TubeRecord::SpecGrav;
    }
    return nullptr;
}

TubeTexts ShownTexts(const TubeRecord &entry, TubeVariant variant, const Separators &seps) {
    TubeTexts t;
    t[0] = TrimBlanks(entry.NomiDiameter);
    // Starting at 1 keeps the nullptr of Nominal from being dereferenced.
    for (int i = 1; i < kTubeFields; ++i) {
        const auto f = static_cast<TubeField>(i);
        t[static_cast<size_t>(i)] = ShownFigure(entry.*FigureMember(f), f, variant, seps);
    }
    return t;
}

double ParsePipeNumber(std::string_view text, const Separators &seps) {
    // "----" is taken as 0 before either parser sees it.
    if (text == "----")
        return 0;
    // a typed text reads as the user meant it ("1.5" is one and a half with
    // the Greek separators); the editor's own figures read the same either way
    if (const TypedNumber read = ReadTypedNumber(text, seps); read.ok())
        return read.value;
    // Reached only when the typed-number reading fails.
    return ParseNumber(text, seps);
}

TakenEntry TakeEntry(const TubeRecord &shownEntry, const TubeTexts &shown, const TubeTexts &boxes,
                     TubeVariant variant, const Separators &seps) {
    (void)variant;
    // Starting from a copy of the shown entry keeps every unchanged figure, and the title,
    // material and record number, exactly as stored.
    TakenEntry out{shownEntry, {}};
    const std::string nominal = TrimBlanks(boxes[0]);
    // Compared trimmed but case-sensitive, so "dn20" against "DN20" counts as a change.
    if (nominal != shown[0]) {
        out.entry.NomiDiameter = nominal;
        out.changed.push_back(TubeField::Nominal);
    }
    for (int i = 1; i < kTubeFields; ++i) {
        const auto f = static_cast<TubeField>(i);
        const auto k = static_cast<size_t>(i);
        const std::string typed = TrimBlanks(boxes[k]);
        if (typed == shown[k])
            continue;
        double value = ParsePipeNumber(typed, seps);
        // a text that still reads as the value shown ("21,3" for "21,30")
        // changes nothing
        if (value == ParsePipeNumber(shown[k], seps))
            continue;
        // The cross-section is stored to two decimals, e.g. 12.346 becomes 12.35.
        if (f == TubeField::Area)
            value = StoredArea(value);
        out.entry.*FigureMember(f) = static_cast<float>(value);
        out.changed.push_back(f);
    }
    return out;
}

int ChangeCodeOf(const std::vector<TubeField> &changed) {
    // Codes are negative, so the minimum is the code of the field latest in TubeField order, e.g.
    // {Out, Weight} gives min(-2, -5) = -5; an empty set stays 0.
    int code = 0;
    for (TubeField f : changed)
        code = std::min(code, ChangeCodeOf(f));
    return code;
}

std::string ChangeLine(TubeField f, const TubeTexts &shown, const TubeRecord &now, const Separators &seps) {
    const auto k = static_cast<size_t>(f);
    // The new value always uses the full-digit number text, in either variant.
    const std::string value =
        f == TubeField::Nominal ? TrimBlanks(now.NomiDiameter) : FormatNumberText(now.*FigureMember(f), seps);
    return std::string(kPrefixes[k]) + shown[k] + " ], έγινε [ " + value + " ]";
}

double AreaOfInnerDiameter(double innerDiameter) {
    // Example: D = 21 gives 3.14159 * 441 / 4 = 346.36, plus 0.5 and floored, 346.
    return std::floor(3.141592654 * innerDiameter * innerDiameter / 4 + 0.5);
}

float StoredArea(double area) {
    // Half up by adding 0.5 before the floor: 12.346 gives 1234.6 + 0.5 = 1235.1, floored 1235,
    // then 12.35.
    return static_cast<float>(std::floor(area * 100 + 0.5) / 100);
}

namespace {

// The order decides which failure is reported when several figures are wrong; only the third and
// fourth checked figures differ between the variants.
std::vector<std::pair<TubeField, EntryCheck>> CheckedFigures(TubeVariant variant) {
    if (variant == TubeVariant::Canalis)
        return {{TubeField::Out, EntryCheck::Out},
                {TubeField::In, EntryCheck::In},
                {TubeField::Area, EntryCheck::Area},
                {TubeField::Weight, EntryCheck::Weight}};
    return {{TubeField::Out, EntryCheck::Out},
            {TubeField::In, EntryCheck::In},
            {TubeField::Weight, EntryCheck::Weight},
            {TubeField::Roughness, EntryCheck::Roughness}};
}

} // namespace

EntryCheck CheckEntry(const TubeTexts &boxes, const std::string *previousNominal, TubeVariant variant,
                      const Separators &seps) {
    const std::string nominal = TrimBlanks(boxes[0]);
    // An empty nominal diameter, or one equal to the previous entry's once both are trimmed, fails
    // before any figure is looked at.
    if (nominal.empty() || (previousNominal && nominal == TrimBlanks(*previousNominal)))
        return EntryCheck::Nominal;
    for (const auto &[field, result] : CheckedFigures(variant)) {
        const std::string &text = boxes[static_cast<size_t>(field)];
        // A figure fails with two or more decimal separators or when it reads as 0; an empty box
        // or "----" reads as 0 here and so fails.
        if (Decimals(text, seps.decimal) > 1 || ParsePipeNumber(text, seps) == 0)
            return result;
    }
    return EntryCheck::Passed;
}

EntryCheck CheckEntryFigures(const TubeRecord &entry, const std::string *previousNominal,
                             TubeVariant variant) {
    const std::string nominal = TrimBlanks(entry.NomiDiameter);
    if (nominal.empty() || (previousNominal && nominal == TrimBlanks(*previousNominal)))
        return EntryCheck::Nominal;
    for (const auto &[field, result] : CheckedFigures(variant)) {
        const float v = entry.*FigureMember(field);
        // The figures the variant checks must be finite and strictly positive; NaN fails
        // !isfinite.
        if (!std::isfinite(v) || v <= 0)
            return result;
    }
    // All six figures are then checked for being finite and not negative, so an unchecked figure
    // such as SpecGrav may be 0.
    const std::pair<TubeField, EntryCheck> others[] = {{TubeField::Out, EntryCheck::Out},
                                                       {TubeField::In, EntryCheck::In},
                                                       {TubeField::Area, EntryCheck::Area},
                                                       {TubeField::Weight, EntryCheck::Weight},
                                                       {TubeField::Roughness, EntryCheck::Roughness},
                                                       {TubeField::SpecGrav, EntryCheck::SpecGrav}};
    for (const auto &[field, result] : others) {
        const float v = entry.*FigureMember(field);
        if (!std::isfinite(v) || v < 0)
            return result;
    }
    return EntryCheck::Passed;
}

std::string EntryCheckText(EntryCheck check) {
    auto figure = [](const char *caption) {
        return std::string("... Η τιμή < ") + caption +
               " > ΔΕΝ γίνεται αποδεκτή: γράψτε έναν αριθμό μεγαλύτερο του μηδενός ...";
    };
    switch (check) {
    case EntryCheck::Passed:
        // A passed check has no message, an empty string.
        return {};
    case EntryCheck::Nominal:
        return "... Η < Ονομαστική Διάμετρος Σωλήνος > λείπει ή είναι ίδια με της προηγούμενης Καταχώρησης "
               "...";
    case EntryCheck::Out:
        return figure("Εξωτερική Διάμετρος Σωλήνος");
    case EntryCheck::In:
        return figure("Εσωτερική Διάμετρος Σωλήνος");
    case EntryCheck::Area:
        return figure("Εμβαδόν Διατομής Σωλήνος");
    case EntryCheck::Weight:
        return figure("Βάρος Σωλήνος ανά τρέχον μέτρο");
    case EntryCheck::Roughness:
        return figure("Τραχύτητα Σωλήνος");
    case EntryCheck::SpecGrav:
        return "... Η τιμή < Ειδικό Βάρος Υλικού Σωλήνος > ΔΕΝ γίνεται αποδεκτή: γράψτε έναν αριθμό ...";
    }
    return {};
}

std::string DeleteQuestion(int entryNumber) {
    const std::string line = "!! Η Καταχώρηση Νο : < " + std::to_string(entryNumber) + " >, ΘΑ ΔΙΑΓΡΑΦΕΙ !!";
    const std::string sure = "Είστε σίγουρος ??";
    // lengths in characters, not bytes
    auto chars = [](const std::string &s) {
        return static_cast<long>(
            std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    // Half the length difference centres the second line under the first, e.g. 40 and 17
    // characters give 11 spaces; a shorter first line gives 0.
    const long pad = std::max(0L, (chars(line) - chars(sure)) / 2);
    // "\r" breaks the text into two lines.
    return line + "\r" + std::string(static_cast<size_t>(pad), ' ') + sure;
}

} // namespace tervan

namespace tervan {

// Title, material and record number are left at their defaults for the caller to fill; each figure
// is parsed from its trimmed box.
TubeRecord EntryFromBoxes(const TubeTexts &boxes, const Separators &seps) {
    TubeRecord r;
    r.NomiDiameter = TrimBlanks(boxes[0]);
    for (int i = 1; i < kTubeFields; ++i) {
        const auto f = static_cast<TubeField>(i);
        double v = ParsePipeNumber(TrimBlanks(boxes[static_cast<size_t>(i)]), seps);
        if (f == TubeField::Area)
            v = StoredArea(v);
        r.*FigureMember(f) = static_cast<float>(v);
    }
    return r;
}

bool AnythingTyped(const TubeTexts &boxes) {
    // Only the first four boxes count: weight, roughness and specific weight alone do not make an
    // entry typed.
    for (TubeField f : {TubeField::Nominal, TubeField::Out, TubeField::In, TubeField::Area})
        if (!TrimBlanks(boxes[static_cast<size_t>(f)]).empty())
            return true;
    return false;
}

} // namespace tervan
