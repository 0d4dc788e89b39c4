#include "boilerroom/heatpumpsizing.h"

#include <algorithm>
#include <cmath>

namespace tervan {

namespace {

// A typed figure as the user gave it (a temperature, a drop).
std::string Typed(double value, const Separators &seps) {
    return FormatNumberText(value, seps);
}

std::string Figure(double value, int decimals, const Separators &seps) {
    return FormatPattern(value, decimals, true, seps);
}

std::string Power(double kw, PowerUnits units, const Separators &seps) {
    return ShowLoad(KwToKcalPerHour(kw), units, seps);
}

// m³/h of water carrying `kw` at a temperature drop (1 kcal per litre and
// kelvin, as the loops' flows).
double FlowOf(double kw, double deltaT) {
    return KwToKcalPerHour(kw) / deltaT / 1000.0;
}

std::vector<std::string> Validate(const HeatPumpSizingInputs &in) {
    const Separators &seps = in.separators;
    std::vector<std::string> errors;
    if (!(std::isfinite(in.designLoadKcalPerHour) && in.designLoadKcalPerHour > 0))
        errors.push_back("Το φορτίο του κτιρίου πρέπει να είναι θετικό: υπολογίστε πρώτα τη μελέτη.");
    if (!std::isfinite(in.designOutdoorTemp) || !std::isfinite(in.heatingLimit))
        errors.push_back("Η θερμοκρασία σχεδιασμού και το όριο θέρμανσης πρέπει να είναι αριθμοί.");
    else if (!(in.designOutdoorTemp < in.heatingLimit))
        errors.push_back("Η εξωτερική θερμοκρασία σχεδιασμού (" + Typed(in.designOutdoorTemp, seps) +
                         " °C) πρέπει να είναι χαμηλότερη από το όριο θέρμανσης (" +
                         Typed(in.heatingLimit, seps) + " °C).");
    const HeatPumpRating &a = in.ratings[0], &b = in.ratings[1];
    if (!std::isfinite(a.outdoorTemp) || !std::isfinite(b.outdoorTemp))
        errors.push_back("Οι θερμοκρασίες των δύο σημείων της αντλίας θερμότητας πρέπει να είναι αριθμοί.");
    else if (a.outdoorTemp == b.outdoorTemp)
        errors.push_back("Τα δύο σημεία της αντλίας θερμότητας έχουν την ίδια εξωτερική θερμοκρασία (" +
                         Typed(a.outdoorTemp, seps) +
                         " °C): δώστε την ισχύ σε δύο διαφορετικές θερμοκρασίες.");
    for (const HeatPumpRating &r : in.ratings)
        if (!(std::isfinite(r.capacityKw) && r.capacityKw > 0))
            errors.push_back("Η ισχύς της αντλίας θερμότητας στους " + Typed(r.outdoorTemp, seps) +
                             " °C πρέπει να είναι θετική.");
    if (in.previousMeanWaterTemp && !std::isfinite(*in.previousMeanWaterTemp))
        errors.push_back(
            "Η μέση θερμοκρασία νερού της μελέτης δεν είναι αριθμός: υπολογίστε ξανά το δίκτυο.");
    if (!(std::isfinite(in.heatPumpDeltaT) && in.heatPumpDeltaT > 0))
        errors.push_back("Η διαφορά θερμοκρασίας της αντλίας θερμότητας πρέπει να είναι θετική.");
    if (!(std::isfinite(in.loopsDeltaT) && in.loopsDeltaT > 0))
        errors.push_back("Η διαφορά θερμοκρασίας των κυκλωμάτων πρέπει να είναι θετική.");
    else if (!(std::isfinite(in.supplyTemp) && in.supplyTemp > in.loopsDeltaT))
        errors.push_back("Η θερμοκρασία προσαγωγής (" + Typed(in.supplyTemp, seps) +
                         " °C) πρέπει να είναι μεγαλύτερη από τη διαφορά θερμοκρασίας των κυκλωμάτων (" +
                         Typed(in.loopsDeltaT, seps) + " K).");
    if (in.installationWater && !(std::isfinite(*in.installationWater) && *in.installationWater >= 0))
        errors.push_back("Το νερό της εγκατάστασης δεν είναι αριθμός: υπολογίστε ξανά το δίκτυο.");
    return errors;
}

} // namespace

std::string BufferRuleText(const Separators &seps) {
    return "κανόνας εμπειρίας: " + Figure(kBufferLitresPerKw, 0, seps) +
           " l ανά kW της ισχύος της αντλίας θερμότητας, το άνω άκρο των 10 έως 20 l/kW που δίνουν οι "
           "οδηγίες "
           "των κατασκευαστών· προηγείται η τιμή του κατασκευαστή της αντλίας";
}

double HeatPumpSizing::LoadAt(double t) const {
    if (t >= heatingLimit)
        return 0;
    return designLoadKw * (heatingLimit - t) / (heatingLimit - designOutdoorTemp);
}

double HeatPumpSizing::CapacityAt(double t) const {
    return std::max(0.0, capacity.at(t));
}

HeatPumpSizing SizeHeatPump(const HeatPumpSizingInputs &in) {
    HeatPumpSizing s;
    s.errors = Validate(in);
    if (!s.ok())
        return s;

    const double td = in.designOutdoorTemp, tl = in.heatingLimit;
    const double qd = KcalPerHourToKw(in.designLoadKcalPerHour);
    s.designLoadKw = qd;
    s.designOutdoorTemp = td;
    s.heatingLimit = tl;

    const HeatPumpRating &a = in.ratings[0], &b = in.ratings[1];
    s.ratings = in.ratings;
    s.capacity.slope = (b.capacityKw - a.capacityKw) / (b.outdoorTemp - a.outdoorTemp);
    s.capacity.intercept = a.capacityKw - s.capacity.slope * a.outdoorTemp;
    s.load.slope = -qd / (tl - td);
    s.load.intercept = qd * tl / (tl - td);

    // The capacity less the load at the two ends of the range; the
    // difference is a straight line between them.
    const double atDesign = s.capacity.at(td) - qd;
    const double atLimit = s.capacity.at(tl);
    const double tol = 1e-9 * std::max({qd, a.capacityKw, b.capacityKw});
    s.parallel = std::abs(atLimit - atDesign) <= tol;
    const auto meeting = [&] { return td - atDesign * (tl - td) / (atLimit - atDesign); };

    s.coversDesignLoad = atDesign >= -tol;
    if (s.coversDesignLoad && atLimit >= -tol) {
        s.bivalentCase = BivalentCase::CoversEverywhere;
    } else if (!s.coversDesignLoad && atLimit <= tol) {
        s.bivalentCase = BivalentCase::NeverCovers;
    } else {
        s.bivalentCase = s.coversDesignLoad ? BivalentCase::CoversBelowOnly : BivalentCase::Bivalent;
        const double t = std::clamp(meeting(), td, tl);
        s.bivalent = BivalentPoint{t, s.LoadAt(t)};
    }
    if (!s.bivalent && !s.parallel) {
        const double t = meeting();
        if (std::isfinite(t) && t < td)
            s.meetingOutside = t;
    }
    s.capacityAtDesignKw = s.CapacityAt(td);
    s.designExtrapolated =
        td < std::min(a.outdoorTemp, b.outdoorTemp) || td > std::max(a.outdoorTemp, b.outdoorTemp);
    s.backupKw = s.coversDesignLoad ? 0.0 : qd - s.capacityAtDesignKw;

    // The buffer, the separation and the flows.
    s.nominalCapacityKw = std::max(a.capacityKw, b.capacityKw);
    s.bufferLitres = kBufferLitresPerKw * s.nominalCapacityKw;
    s.separatorNeeded = in.heatPumpDeltaT != in.loopsDeltaT;
    s.heatPumpFlow = FlowOf(s.nominalCapacityKw, in.heatPumpDeltaT);
    s.loopsFlow = FlowOf(qd, in.loopsDeltaT);

    // The expansion vessel at the new mean temperature: the installation's
    // water and the buffer's expand together.
    s.meanWaterTemp = in.supplyTemp - in.loopsDeltaT / 2;
    if (in.installationWater) {
        s.vesselWater = static_cast<float>(*in.installationWater + s.bufferLitres);
        s.vessel = SizeExpansionVessel(*s.vesselWater, static_cast<float>(s.meanWaterTemp), in.levelCount,
                                       in.boilerLevel);
        if (in.previousMeanWaterTemp) {
            s.previousVessel = SizeExpansionVessel(in.previousWater.value_or(*in.installationWater),
                                                   *in.previousMeanWaterTemp, in.levelCount, in.boilerLevel);
            if (s.previousVessel->vessel)
                s.previousVesselSuffices =
                    static_cast<float>(*s.previousVessel->vessel) >= s.vessel->totalVolume;
        }
    }
    return s;
}

std::vector<std::string> HeatPumpSizingLines(const HeatPumpSizing &s, PowerUnits units,
                                             const Separators &seps) {
    if (!s.ok())
        return s.errors;
    std::vector<std::string> lines;
    const std::string td = Figure(s.designOutdoorTemp, 1, seps) + " °C";
    lines.push_back("Φορτίο κτιρίου στους " + td + ": " + Power(s.designLoadKw, units, seps) +
                    " (όριο θέρμανσης " + Figure(s.heatingLimit, 1, seps) + " °C)");
    lines.push_back(
        "Ισχύς αντλίας θερμότητας στους " + td + ": " + Power(s.capacityAtDesignKw, units, seps) +
        (s.designExtrapolated ? " (από προέκταση της ευθείας πέρα από τα δύο σημεία του κατασκευαστή)" : ""));
    const std::string parallel = s.parallel ? " (οι δύο γραμμές είναι παράλληλες)" : "";
    switch (s.bivalentCase) {
    case BivalentCase::CoversEverywhere:
        lines.push_back("Η αντλία θερμότητας καλύπτει μόνη της το φορτίο σε όλο το εύρος θερμοκρασιών"
                        " (μονοσθενής λειτουργία)" +
                        parallel + ".");
        if (s.meetingOutside)
            lines.push_back("Οι δύο γραμμές τέμνονται στους " + Figure(*s.meetingOutside, 1, seps) +
                            " °C, κάτω από τη θερμοκρασία σχεδιασμού.");
        break;
    case BivalentCase::Bivalent:
        lines.push_back("Σημείο δισθενούς λειτουργίας: " + Figure(s.bivalent->outdoorTemp, 1, seps) +
                        " °C, " + Power(s.bivalent->powerKw, units, seps) + ".");
        lines.push_back("Κάτω από τους " + Figure(s.bivalent->outdoorTemp, 1, seps) +
                        " °C χρειάζεται εφεδρική πηγή θερμότητας· στους " + td + ": " +
                        Power(s.backupKw, units, seps) + ".");
        break;
    case BivalentCase::CoversBelowOnly:
        lines.push_back(
            "Οι δύο γραμμές τέμνονται στους " + Figure(s.bivalent->outdoorTemp, 1, seps) +
            " °C: η ισχύς της αντλίας θερμότητας πέφτει όσο ανεβαίνει η εξωτερική θερμοκρασία και πάνω "
            "από τους " +
            Figure(s.bivalent->outdoorTemp, 1, seps) +
            " °C δεν καλύπτει το φορτίο· ελέγξτε τα δύο σημεία της.");
        break;
    case BivalentCase::NeverCovers:
        lines.push_back("Η αντλία θερμότητας δεν καλύπτει το φορτίο σε καμία θερμοκρασία του εύρους" +
                        parallel + ".");
        lines.push_back("Εφεδρική ισχύς στους " + td + ": " + Power(s.backupKw, units, seps) + ".");
        break;
    }

    lines.push_back("Δοχείο αδρανείας: " + Figure(std::ceil(s.bufferLitres), 0, seps) + " l (" +
                    BufferRuleText(seps) + ").");
    if (s.separatorNeeded)
        lines.push_back(
            "Η διαφορά θερμοκρασίας της αντλίας θερμότητας διαφέρει από των κυκλωμάτων: ανάμεσά τους "
            "χρειάζεται δοχείο αδρανείας ή υδραυλικός διαχωριστής.");
    lines.push_back("Παροχή αντλίας θερμότητας: " + Figure(s.heatPumpFlow, 2, seps) + " m³/h");
    lines.push_back("Παροχή κυκλωμάτων: " + Figure(s.loopsFlow, 2, seps) + " m³/h");

    lines.push_back("Μέση θερμοκρασία νερού: " + Figure(s.meanWaterTemp, 1, seps) + " °C");
    if (!s.vessel) {
        lines.push_back(
            "Το δοχείο διαστολής δεν ελέγχεται: λείπει το νερό των σωληνώσεων (υπολογίστε το δίκτυο).");
        return lines;
    }
    const ExpansionVesselSizing &v = *s.vessel;
    lines.push_back("Περιεκτικότητα σε νερό μαζί με το δοχείο αδρανείας: " + ShowFigure(v.water, 2, seps) +
                    " l");
    lines.push_back("Συντελεστής κυβικής διαστολής: " + ShowFigure(v.coefficient, 5, seps));
    lines.push_back("Συνολικός όγκος δοχείου διαστολής: " + ShowFigure(v.totalVolume, 1, seps) + " l");
    if (v.vessel)
        lines.push_back("Επιλέγεται κλειστό δοχείο διαστολής: " + Figure(*v.vessel, 0, seps) +
                        " l, πραγματική τελική πίεση " + ShowFigure(*v.workingPressure, 2, seps) + " bar");
    else
        lines.push_back("Κανένα δοχείο διαστολής δεν φτάνει τον όγκο αυτό.");
    if (s.previousVessel && s.previousVessel->vessel && s.previousVesselSuffices)
        lines.push_back("Το δοχείο διαστολής της μελέτης (" + Figure(*s.previousVessel->vessel, 0, seps) +
                        " l, για " + ShowFigure(s.previousVessel->meanWaterTemp, 1, seps) + " °C) " +
                        (*s.previousVesselSuffices ? "επαρκεί." : "δεν επαρκεί."));
    return lines;
}

} // namespace tervan
