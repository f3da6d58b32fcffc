#include "design/report_inputs.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <variant>

#include "design/inputs.h"
#include "design/load_collective_inputs.h"
#include "design/rating_inputs.h"
#include "geometry/format.h"
#include "platform/convert.h"
#include "rating/materials.h"
#include "rating/report.h"

namespace design {
namespace {

using Json = nlohmann::ordered_json;
using enum Group;

const char* const kDefault = "по умолчанию";
const char* const kBlank = "—";

// Each key's caption, as the tab that shows it names its field; a gear's key
// once, for both gears.
struct Caption {
    Group group;
    std::string_view key, caption;
};
constexpr Caption kCaptions[] = {
    {fields, "m", "модуль m, мм"},
    {fields, "z1", "число зубьев z"},
    {fields, "z2", "число зубьев z"},
    {fields, "x1", "коэффициент смещения x"},
    {fields, "x2", "коэффициент смещения x"},
    {fields, "deg", "угол наклона зуба β"},
    {fields, "min", "угол наклона зуба β"},
    {fields, "sec", "угол наклона зуба β"},
    {fields, "aw", "межцентровое расстояние aw, мм"},
    {pair, "b", "ширина венца b, мм"},
    {pair, "hfp", "ножка исходного контура hfP/m"},
    {pair, "rhofp", "радиус кривизны ρfP/m"},
    {pair, "grade", "степень точности ISO 1328-1"},
    {pair, "aw_tol", "Допуск межосевого ±, мкм"},
    {pair, "torque", "момент на шестерне T1, Н·м"},
    {pair, "power", "или мощность P, кВт"},
    {pair, "speed", "частота вращения шестерни n1, мин⁻¹"},
    {pair, "life", "срок службы, ч"},
    {pair, "ka", "коэффициент KA"},
    {pair, "nu40", "вязкость масла ν40, мм²/с"},
    {pair, "ra_flank", "шероховатость боковой поверхности Ra, мкм"},
    {pair, "ra_root", "шероховатость переходной поверхности Ra, мкм"},
    {pair, "rz_flank", "шероховатость боковой поверхности Rz, мкм"},
    {pair, "rz_root", "шероховатость переходной поверхности Rz, мкм"},
    {pair, "ca", "фланкирование головки Ca, мкм"},
    {pair, "khb", "KHβ задан прямо"},
    {pair, "bearing_span", "или пролёт между опорами l, мм"},
    {pair, "pinion_offset", "смещение шестерни s, мм"},
    {pair, "shaft_d", "диаметр вала dsh, мм"},
    {pair, "arrangement", "схема по ISO 6336-1"},
    {pair, "sh_min", "SHmin"},
    {pair, "sf_min", "SFmin"},
    {pair, "fma", "погрешность монтажа fma, мкм"},
    {pair, "helix_modification", "модификация линии зуба"},
    {pair, "hand", "направление зуба шестерни"},
    {pair, "rotation", "вращение ведущего (со своего торца)"},
    {pair, "driving", "ведущее колесо"},
    {pair, "verified_contact", "пятно контакта проверено"},
    {pair, "designer", "Разработал"},
    {pinion, "material", "материал"},
    {pinion, "hardness", "твёрдость"},
    {pinion, "hardness_unit", "шкала твёрдости"},
    {pinion, "sigma_hlim", "σHlim, Н/мм²"},
    {pinion, "sigma_flim", "σFlim, Н/мм²"},
    {pinion, "grade", "своя степень точности ISO 1328-1"},
    {pinion, "ca", "своё фланкирование головки Ca, мкм"},
    {pinion, "rim", "толщина обода, мм"},
    {pinion, "density", "плотность, кг/м³"},
    {pinion, "e", "модуль упругости E, Н/мм²"},
    {pinion, "poisson", "коэффициент Пуассона ν"},
    {pinion, "ra_flank", "Ra боковой поверхности, мкм"},
    {pinion, "ra_root", "Ra переходной поверхности, мкм"},
    {pinion, "rz_flank", "Rz боковой поверхности, мкм"},
    {pinion, "rz_root", "Rz переходной поверхности, мкм"},
    {pinion, "alternating", "знакопеременный изгиб (паразитное, реверс)"},
    {pinion, "fpt", "отклонение шага fpt, мкм"},
    {pinion, "ffa", "отклонение формы профиля ffα, мкм"},
    {pinion, "fhb", "отклонение наклона линии зуба fHβ, мкм"},
    {pinion, "asne", "верхнее отклонение толщины Asne, мкм"},
    {pinion, "asni", "нижнее отклонение толщины Asni, мкм"},
    {pinion, "da", "диаметр вершин da по изготовлению, мм"},
    {pinion, "ball", "Шарик D, мм"},
    {pinion, "control", "Контрольный размер"},
    {pinion, "title", "Наименование"},
    {pinion, "drawing_number", "Обозначение"},
    {pinion, "material_name", "Материал"},
    {pinion, "bore", "Диаметр отверстия, мм"},
    {pinion, "tip_field", "Поле допуска da"},
    {pinion, "width_field", "Поле допуска b"},
    {pinion, "bore_field", "Поле допуска отверстия"},
    {pinion, "tip_runout", "Радиальное биение da, мм"},
    {pinion, "face_runout", "Торцовое биение, мм"},
    {pinion, "ra_bore", "Ra отверстия, мкм"},
    {pinion, "ra_faces", "Ra торцов, мкм"},
    {pinion, "ra_other", "Ra остальных, мкм"},
    {pinion, "treatment", "Термообработка"},
    {pinion, "hardness_text", "Твёрдость"},
    {pinion, "case_depth", "Глубина слоя h, мм"},
    {pinion, "requirements", "Технические требования"},
    {pinion, "sheet", "Лист"},
    {pinion, "sheets", "Листов"},
};

// The sections after the main window's, each key of the schema in one, as
// the tabs group them. A pinion key stands for both gears.
struct Layout {
    const char* tab;
    const char* group;
    std::vector<std::pair<Group, std::string_view>> keys;
};
const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all = {
        {"Геометрия", "Ширина венца и инструмент", {{pair, "b"}, {pair, "hfp"}, {pair, "rhofp"}}},
        {"Прочность",
         "Нагрузка",
         {{pair, "torque"}, {pair, "power"}, {pair, "speed"}, {pair, "life"}, {pair, "ka"}}},
        {"Прочность",
         "Материал",
         {{pinion, "material"},    {pinion, "hardness"},   {pinion, "hardness_unit"},
          {pinion, "sigma_hlim"},  {pinion, "sigma_flim"}, {pinion, "fpt"},
          {pinion, "ffa"},         {pinion, "fhb"},        {pinion, "ra_flank"},
          {pinion, "ra_root"},     {pinion, "rz_flank"},   {pinion, "rz_root"},
          {pinion, "alternating"}, {pinion, "grade"},      {pinion, "ca"},
          {pinion, "rim"},         {pinion, "density"},    {pinion, "e"},
          {pinion, "poisson"},     {pinion, "da"}}},
        {"Прочность",
         "Точность и смазка",
         {{pair, "grade"},
          {pair, "nu40"},
          {pair, "ra_flank"},
          {pair, "ra_root"},
          {pair, "rz_flank"},
          {pair, "rz_root"},
          {pair, "ca"}}},
        {"Прочность",
         "Опоры шестерни (KHβ)",
         {{pair, "khb"},
          {pair, "bearing_span"},
          {pair, "pinion_offset"},
          {pair, "shaft_d"},
          {pair, "arrangement"},
          {pair, "fma"},
          {pair, "helix_modification"},
          {pair, "verified_contact"}}},
        {"Прочность", "Направление сил", {{pair, "driving"}, {pair, "hand"}, {pair, "rotation"}}},
        {"Прочность", "Запасы", {{pair, "sh_min"}, {pair, "sf_min"}}},
        {"Контроль и допуски",
         "Допуски",
         {{pinion, "asne"}, {pinion, "asni"}, {pinion, "ball"}, {pair, "aw_tol"}}},
        {"Контроль и допуски",
         "Чертёж",
         {{pinion, "control"},        {pinion, "bore"},        {pinion, "title"},
          {pinion, "drawing_number"}, {pair, "designer"},      {pinion, "material_name"},
          {pinion, "tip_field"},      {pinion, "width_field"}, {pinion, "bore_field"},
          {pinion, "tip_runout"},     {pinion, "face_runout"}, {pinion, "ra_bore"},
          {pinion, "ra_faces"},       {pinion, "ra_other"},    {pinion, "treatment"},
          {pinion, "hardness_text"},  {pinion, "case_depth"},  {pinion, "sheet"},
          {pinion, "sheets"},         {pinion, "requirements"}}},
    };
    return all;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string::npos; }

InputCell typed(std::string_view text) { return {withDecimalComma(text), false}; }
InputCell defaulted(const std::string& value = "") {
    return {value.empty() ? std::string(kDefault) : std::string(kDefault) + ": " + value, true};
}
InputCell none() { return {kBlank, false}; }

// A number the calculation took, as the tabs show figures.
std::string figure(double v, int decimals) {
    return withDecimalComma(geometry::fixed(v, decimals));
}

// A choice's words as the tab's list shows them.
struct Word {
    std::string_view saved, shown;
};
constexpr Word kArrangements[] = {
    {"1", "схема a"}, {"2", "схема b"}, {"3", "схема c"}, {"4", "схема d"}, {"5", "схема e"}};
constexpr Word kHelixModifications[] = {{"none", "нет"},
                                        {"crowning", "бочкообразность Cβ = 0.5·fma"},
                                        {"crowning-fsh", "бочкообразность Cβ = 0.5·(fma + fsh)"},
                                        {"correction", "коррекция линии зуба"},
                                        {"correction-crowning", "коррекция с бочкообразностью"},
                                        {"end-relief", "фланкирование торцов"}};
constexpr Word kHands[] = {{"right", "правое"}, {"left", "левое"}};
constexpr Word kRotations[] = {{"cw", "по часовой стрелке"}, {"ccw", "против часовой стрелки"}};
constexpr Word kDrivings[] = {{"pinion", "шестерня"}, {"wheel", "колесо"}};
constexpr Word kControls[] = {{"span", "длина общей нормали W"},
                              {"balls", "размер по шарикам M"},
                              {"chord", "постоянная хорда sc"}};
constexpr Word kFlags[] = {{"true", "да"}, {"false", "нет"}};
constexpr Word kSpectrumKinds[] = {{"cycles", "число циклов шестерни"}, {"share", "доля времени"}};
constexpr Word kSpectrumDamages[] = {{"conservative", "повреждают (с запасом)"},
                                     {"endurance", "не повреждают"}};
constexpr Word kSynthesisShifts[] = {
    {"zero", "нулевые"}, {"zero-sum", "нулевая сумма"}, {"contour", "по блокирующему контуру"}};
constexpr Word kSynthesisRanks[] = {{"aw", "наименьшее aw"},
                                    {"mass", "наименьшая масса"},
                                    {"margin", "наибольший запас"},
                                    {"ratio", "ближайшее u"}};

template <std::size_t N>
std::optional<std::string> shownWord(std::string_view text, const Word (&words)[N]) {
    for (const Word& w : words) {
        if (w.saved == text) {
            return std::string(w.shown);
        }
    }
    return std::nullopt;
}

std::string materialShown(std::string_view abbreviation) {
    const auto m = rating::materialFromAbbreviation(abbreviation);
    if (!m) {
        return std::string(abbreviation);
    }
    return std::string(rating::abbreviation(*m)) + " — " + std::string(rating::russianName(*m));
}

// A text key's value as its tab shows it: a choice by its list's words, a
// list numbered, any other text as typed.
InputCell shownValue(Group g, std::string_view key, const std::string& text) {
    const bool gear = g == pinion || g == wheel;
    std::optional<std::string> word;
    if (g == pair && key == "arrangement") {
        word = shownWord(text, kArrangements);
    } else if (g == pair && key == "helix_modification") {
        word = shownWord(text, kHelixModifications);
    } else if (g == pair && key == "hand") {
        word = shownWord(text, kHands);
    } else if (g == pair && key == "rotation") {
        word = shownWord(text, kRotations);
    } else if (g == pair && key == "driving") {
        word = shownWord(text, kDrivings);
    } else if (g == pair && key == "verified_contact") {
        word = shownWord(text, kFlags);
    } else if (gear && key == "alternating") {
        word = shownWord(text, kFlags);
    } else if (gear && key == "control") {
        word = shownWord(text, kControls);
    } else if (gear && key == "material") {
        word = materialShown(text);
    } else if (gear && key == "requirements") {
        std::string out;
        int n = 0;
        for (const std::string& item : listItems(text)) {
            if (n) {
                out += '\n';
            }
            out += std::to_string(++n);
            out += ". ";
            out += item;
        }
        return {n ? out : "нет", false};
    }
    // A free text (a name, a drawing's number) stays exactly as typed.
    if (word) {
        return {*word, false};
    }
    const bool freeText = key == "title" || key == "drawing_number" || key == "material_name" ||
                          key == "designer" || key == "hardness_text";
    return freeText ? InputCell{text, false} : typed(text);
}

// What the rating took by default, by its own marks: reused, never worked
// out again here.
struct RatingDefaults {
    const rating::Rating* rating = nullptr;
    bool khbGiven = false;
    bool marked(const std::string& name) const {
        return rating && std::find(rating->defaulted.begin(), rating->defaulted.end(), name) !=
                             rating->defaulted.end();
    }
};

// The cell of a key left out or blank: what the calculation takes in its
// place, or a dash where nothing is taken.
InputCell blankCell(const Design& d, const RatingDefaults& r, Group g, std::string_view key) {
    const bool gear = g == pinion || g == wheel;
    const std::string n = g == wheel ? "2" : "1";
    const rating::GearFactors* rated =
        r.rating && gear ? (g == wheel ? &r.rating->wheel : &r.rating->pinion) : nullptr;
    const auto given = [&](Group group, std::string_view k) {
        const auto t = d.text(group, k);
        return t && !blank(*t);
    };
    if (gear) {
        if (key == "hardness") {
            if (r.rating) {
                return r.marked("hardness" + n) ? defaulted(rating::hardnessText(*rated)) : none();
            }
            return given(g, "sigma_hlim") && given(g, "sigma_flim") ? none() : defaulted();
        }
        if (key == "ra_flank" || key == "ra_root") {
            const bool flank = key == "ra_flank";
            if (given(g, flank ? "rz_flank" : "rz_root")) {
                return none();
            }
            if (r.marked(std::string(flank ? "ra-flank" : "ra-root") + n)) {
                return defaulted(figure((flank ? rated->rzFlank : rated->rzRoot) / 6, 1));
            }
            const bool pairGiven = given(pair, flank ? "ra_flank" : "ra_root") ||
                                   given(pair, flank ? "rz_flank" : "rz_root");
            return pairGiven || r.rating ? defaulted("как у пары") : defaulted();
        }
        if (key == "fpt" || key == "ffa" || key == "fhb") {
            if (!rated) {
                return defaulted("по степени точности");
            }
            const double v = key == "fpt"   ? rated->fpt
                             : key == "ffa" ? rated->ffalpha
                                            : rated->fHbeta;
            return defaulted(figure(v, 1));
        }
        if (key == "grade" || key == "ca") {
            return defaulted("как у пары");
        }
        if (key == "material") {
            return defaulted(materialShown("Eh"));
        }
        if (key == "hardness_unit") {
            return defaulted("HV");
        }
        if (key == "asni") {
            return defaulted(withDecimalComma(platform::Str(allowances(d, g).lower)));
        }
        if (key == "ball") {
            return defaulted("по DIN 3977");
        }
        if (key == "da") {
            return defaulted("по геометрии");
        }
        if (key == "density") {
            return defaulted("7830");
        }
        if (key == "e" || key == "poisson" || key == "treatment") {
            return defaulted("по материалу");
        }
        if (key == "hardness_text") {
            return defaulted("по твёрдости");
        }
        if (key == "case_depth") {
            return defaulted("0,15·m…0,2·m");
        }
        if (key == "requirements" || key == "sheets") {
            return defaulted();
        }
        if (key == "alternating") {
            return {"нет", false};
        }
        if (key == "control") {
            return defaulted(*shownWord("span", kControls));
        }
    } else if (g == pair) {
        if (key == "grade") {
            // Blank is no tolerances; the rating then takes 6 and says so.
            return d.text(pair, key) ? InputCell{"нет", false} : defaulted("6");
        }
        if (key == "khb") {
            return r.rating
                       ? (r.marked("khb") ? defaulted("метод C, схема a, s = 0") : none())
                       : (ratingInputs(d).mounting ? none() : defaulted("метод C, схема a, s = 0"));
        }
        if (key == "fma") {
            if (r.khbGiven) {
                return none();
            }
            return r.rating && !r.rating->pair.fmaGiven ? defaulted(figure(r.rating->pair.fma, 1))
                                                        : defaulted("√(fHβ1² + fHβ2²)");
        }
        if (key == "ra_flank") {
            return given(pair, "rz_flank") ? none() : defaulted("по материалу");
        }
        if (key == "ra_root") {
            return given(pair, "rz_root") ? none() : defaulted("3,2");
        }
        if (key == "arrangement") {
            return defaulted(*shownWord("1", kArrangements));
        }
        if (key == "helix_modification") {
            return defaulted("нет");
        }
        if (key == "hand") {
            return defaulted("по знаку β");
        }
        if (key == "rotation") {
            return defaulted(*shownWord("cw", kRotations));
        }
        if (key == "driving") {
            return defaulted(*shownWord("pinion", kDrivings));
        }
        if (key == "verified_contact") {
            return {"нет", false};
        }
    }
    const Key* k = findKey(gear ? pinion : g, key);
    if (k && !k->fallback.empty()) {
        return defaulted(withDecimalComma(k->fallback));
    }
    return none();
}

InputCell cell(const Design& d, const RatingDefaults& r, Group g, std::string_view key) {
    const auto text = d.text(g, key);
    // A switch and a list are never blank: "false" and "" say what they hold.
    const Key* k = findKey(g == wheel ? pinion : g, key);
    const bool plain = k && k->kind == Kind::text;
    if (!text || (plain && blank(*text))) {
        // An empty list saved is no requirements at all, not the defaults.
        if (text && k && k->kind == Kind::list) {
            return shownValue(g, key, *text);
        }
        return blankCell(d, r, g, key);
    }
    return shownValue(g, key, *text);
}

std::string caption(Group g, std::string_view key) {
    for (const Caption& c : kCaptions) {
        if (c.group == (g == wheel ? pinion : g) && c.key == key) {
            return std::string(c.caption);
        }
    }
    return std::string(key);
}

InputSection mainWindow(const Design& d) {
    InputSection s{"Главное окно", "", {}};
    const commands::Fields f = design::fields(d);
    const auto text = [&](commands::Field field) {
        const std::string& t = f[static_cast<std::size_t>(field)];
        return blank(t) ? none() : typed(t);
    };
    using commands::Field;
    s.rows.push_back({caption(fields, "m"), text(Field::m), {}, {}});
    s.rows.push_back({caption(fields, "z1"), {}, text(Field::z1), text(Field::z2)});
    s.rows.push_back({caption(fields, "x1"), {}, text(Field::x1), text(Field::x2)});
    // The angle in one cell, as the window's three fields stand.
    const auto part = [&](Field field) {
        const std::string& t = f[static_cast<std::size_t>(field)];
        return blank(t) ? std::string(kBlank) : withDecimalComma(t);
    };
    s.rows.push_back(
        {caption(fields, "deg"),
         InputCell{part(Field::deg) + "° " + part(Field::min) + "′ " + part(Field::sec) + "″",
                   false},
         {},
         {}});
    s.rows.push_back({caption(fields, "aw"), text(Field::aw), {}, {}});
    return s;
}

const Json* member(const Json& o, const char* key) {
    if (!o.is_object()) {
        return nullptr;
    }
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// A text of an object kept as the file has it; a value of another type as
// its JSON, so that nothing it holds is hidden.
std::optional<std::string> memberText(const Json& o, const char* key) {
    const Json* v = member(o, key);
    if (!v || v->is_null()) {
        return std::nullopt;
    }
    return v->is_string() ? v->get<std::string>() : v->dump();
}

InputCell memberCell(const Json& o, const char* key, const std::string& fallback) {
    const auto t = memberText(o, key);
    if (!t || blank(*t)) {
        return fallback.empty() ? none() : defaulted(fallback);
    }
    return typed(*t);
}

template <std::size_t N>
InputCell memberWord(const Json& o, const char* key, const Word (&words)[N],
                     std::string_view fallback) {
    const auto t = memberText(o, key);
    if (!t) {
        return defaulted(*shownWord(fallback, words));
    }
    if (const auto w = shownWord(*t, words)) {
        return {*w, false};
    }
    return {*t, false};
}

InputSection spectrum(const Design& d) {
    namespace key = spectrum_key;
    InputSection s{"Прочность", "Спектр нагрузки", {}};
    const Json& o = d.spectrum;
    s.rows.push_back(
        {"расчёт по спектру", InputCell{spectrumEnabled(d) ? "да" : "нет", false}, {}, {}});
    if (!o.is_object()) {
        return s;
    }
    s.rows.push_back(
        {"у ступени задано", memberWord(o, key::kind, kSpectrumKinds, "cycles"), {}, {}});
    s.rows.push_back(
        {"циклы сосчитаны за, ч", memberCell(o, key::period, "весь срок службы"), {}, {}});
    s.rows.push_back({"номинальный момент Tn, Н·м", memberCell(o, key::nominal, "T1"), {}, {}});
    s.rows.push_back({"ниже уровня 10¹⁰ циклов",
                      memberWord(o, key::damage, kSpectrumDamages, "conservative"),
                      {},
                      {}});
    s.rows.push_back({"SHstat,min", memberCell(o, key::shStatMin, "1"), {}, {}});
    s.rows.push_back({"SFstat,min", memberCell(o, key::sfStatMin, "1"), {}, {}});
    // The bins as the tab's table holds them; rows it skips, all blank, too.
    std::vector<std::vector<std::string>> bins;
    if (const Json* all = member(o, key::bins); all && all->is_array()) {
        for (const Json& bin : *all) {
            std::vector<std::string> texts;
            bool any = false;
            if (!bin.is_array()) {
                texts.push_back(bin.dump());
            } else {
                for (const Json& c : bin) {
                    texts.push_back(c.is_string() ? c.get<std::string>() : c.dump());
                }
            }
            for (const std::string& t : texts) {
                any = any || !blank(t);
            }
            if (any) {
                bins.push_back(std::move(texts));
            }
        }
    } else if (all) {
        s.rows.push_back({"ступени", typed(all->dump()), {}, {}});
    }
    s.rows.push_back({"число ступеней", InputCell{std::to_string(bins.size()), false}, {}, {}});
    if (bins.size() > kListedBins) {
        return s;
    }
    const bool shares = memberText(o, key::kind) == std::string("share");
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const auto& b = bins[i];
        const auto at = [&](std::size_t c) {
            return c < b.size() && !blank(b[c]) ? withDecimalComma(b[c]) : std::string(kBlank);
        };
        std::string text = "T1 " + at(0) + " Н·м; " + (shares ? "доля " : "циклы ") + at(1);
        if (b.size() > 2 && !blank(b[2])) {
            text += "; n1 " + at(2) + " мин⁻¹";
        }
        for (std::size_t c = 3; c < b.size(); ++c) {
            text += "; " + b[c];
        }
        s.rows.push_back({"ступень " + std::to_string(i + 1), InputCell{text, false}, {}, {}});
    }
    return s;
}

// The inputs of «Подбор передачи», each left out its default (as the tab
// loads it).
std::vector<InputSection> synthesis(const Design& d) {
    const Json& o = d.synthesis;
    if (!o.is_object()) {
        return {};
    }
    const auto text = [&](const char* key, const char* fallback) {
        return memberCell(o, key, fallback);
    };
    const auto range = [&](const char* lo, const char* loDefault, const char* hi,
                           const char* hiDefault) {
        const InputCell a = text(lo, loDefault), b = text(hi, hiDefault);
        const auto end = [](const InputCell& c, const char* fallback) {
            return c.defaulted ? withDecimalComma(fallback) : c.text;
        };
        const bool fell = a.defaulted || b.defaulted;
        return InputCell{(fell ? std::string(kDefault) + ": " : std::string()) + end(a, loDefault) +
                             " … " + end(b, hiDefault),
                         fell};
    };
    const auto flag = [&](const char* key) {
        const Json* v = member(o, key);
        return v && v->is_boolean() ? v->get<bool>() : true;
    };
    const auto material = [&](const char* key, const char* fallback) {
        const auto t = memberText(o, key);
        return t ? InputCell{materialShown(*t), false} : defaulted(materialShown(fallback));
    };
    InputSection duty{"Подбор передачи", "Нагрузка", {}};
    duty.rows = {
        {"момент на шестерне T1, Н·м", text("torque", "500"), {}, {}},
        {"частота вращения n1, мин⁻¹", text("speed", "1000"), {}, {}},
        {"передаточное число u", text("ratio", "4"), {}, {}},
        {"допуск u, %", text("ratio_tolerance", "2.5"), {}, {}},
        {"срок службы, ч", text("life", "20000"), {}, {}},
        {"коэффициент KA", text("ka", "1.25"), {}, {}},
        {"степень точности", text("grade", "7"), {}, {}},
        {"SHmin", text("sh_min", "1.1"), {}, {}},
        {"SFmin", text("sf_min", "1.5"), {}, {}},
    };
    InputSection materials{"Подбор передачи", "Материалы", {}};
    materials.rows = {
        {"материал", {}, material("material1", "Eh"), material("material2", "V")},
        {"твёрдость", {}, text("hardness1", "58"), text("hardness2", "300")},
        {"шкала твёрдости", {}, text("hardness_unit1", "HRC"), text("hardness_unit2", "HB")},
    };
    InputSection bounds{"Подбор передачи", "Границы", {}};
    std::string kinds;
    for (const auto& [key, name] : {std::pair{"spur", "прямозубая"}, {"helical", "косозубая"}}) {
        if (flag(key)) {
            kinds += (kinds.empty() ? "" : ", ") + std::string(name);
        }
    }
    bounds.rows = {
        {"модуль, мм", range("m_min", "1.5", "m_max", "10"), {}, {}},
        {"межосевое расстояние, мм", range("aw_min", "80", "aw_max", "400"), {}, {}},
        {"угол наклона, °", range("beta_min", "8", "beta_max", "20"), {}, {}},
        {"ψba", range("psi_min", "0.2", "psi_max", "0.63"), {}, {}},
        {"вид", InputCell{kinds.empty() ? std::string(kBlank) : kinds, false}, {}, {}},
        {"смещения", memberWord(o, "shifts", kSynthesisShifts, "zero-sum"), {}, {}},
        {"порядок", memberWord(o, "rank", kSynthesisRanks, "aw"), {}, {}},
    };
    return {duty, materials, bounds};
}

// What this version does not know, by its place in the file.
std::optional<InputSection> unknownKeys(const Design& d) {
    InputSection s{"Прочие ключи файла", "", {}};
    const auto add = [&](const std::string& name, const Json& v) {
        s.rows.push_back(
            {name, InputCell{v.is_string() ? v.get<std::string>() : v.dump(), false}, {}, {}});
    };
    if (d.unknown.is_object()) {
        for (const auto& [name, v] : d.unknown.items()) {
            const bool isGroup = v.is_object() && (name == "fields" || name == "pair" ||
                                                   name == "pinion" || name == "wheel");
            if (!isGroup) {
                add(name, v);
                continue;
            }
            for (const auto& [inner, w] : v.items()) {
                add(name + "." + inner, w);
            }
        }
    }
    // The spectrum's and the synthesis's objects keep theirs among their own.
    const auto known = [](const char* const* names, std::size_t n, const std::string& name) {
        return std::find(names, names + n, name) != names + n;
    };
    static const char* const kSpectrumKeys[] = {spectrum_key::enabled,   spectrum_key::kind,
                                                spectrum_key::bins,      spectrum_key::period,
                                                spectrum_key::nominal,   spectrum_key::damage,
                                                spectrum_key::shStatMin, spectrum_key::sfStatMin};
    static const char* const kSynthesisKeys[] = {"torque",          "speed",     "ratio",
                                                 "ratio_tolerance", "life",      "ka",
                                                 "grade",           "sh_min",    "sf_min",
                                                 "material1",       "hardness1", "hardness_unit1",
                                                 "material2",       "hardness2", "hardness_unit2",
                                                 "m_min",           "m_max",     "aw_min",
                                                 "aw_max",          "beta_min",  "beta_max",
                                                 "psi_min",         "psi_max",   "spur",
                                                 "helical",         "shifts",    "rank"};
    for (const auto& [object, names, n, prefix] :
         {std::tuple{&d.spectrum, kSpectrumKeys, std::size(kSpectrumKeys), "spectrum."},
          std::tuple{&d.synthesis, kSynthesisKeys, std::size(kSynthesisKeys), "synthesis."}}) {
        if (!object->is_object()) {
            continue;
        }
        for (const auto& [name, v] : object->items()) {
            if (!known(names, n, name)) {
                add(prefix + name, v);
            }
        }
    }
    if (s.rows.empty()) {
        return std::nullopt;
    }
    return s;
}

}  // namespace

std::string withDecimalComma(std::string_view text) {
    std::string out(text);
    if (!number(text)) {
        return out;
    }
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        if (out[i] == '.' && std::isdigit(static_cast<unsigned char>(out[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(out[i + 1]))) {
            out[i] = ',';
        }
    }
    return out;
}

std::string_view inputCaption(const Key& key) {
    for (const Caption& c : kCaptions) {
        if (c.group == key.group && c.key == key.name) {
            return c.caption;
        }
    }
    return {};
}

std::vector<InputSection> reportInputs(const Design& d) {
    const rating::Inputs in = ratingInputs(d);
    const rating::Outcome rated = rating::compute(in);
    RatingDefaults r;
    r.rating = std::get_if<rating::Rating>(&rated);
    r.khbGiven = in.kHbeta.has_value();

    std::vector<InputSection> out = {mainWindow(d)};
    for (const Layout& l : layouts()) {
        InputSection s{l.tab, l.group, {}};
        for (const auto& [g, key] : l.keys) {
            if (g == pinion) {
                s.rows.push_back(
                    {caption(g, key), {}, cell(d, r, pinion, key), cell(d, r, wheel, key)});
            } else {
                s.rows.push_back({caption(g, key), cell(d, r, g, key), {}, {}});
            }
        }
        out.push_back(std::move(s));
        // The spectrum closes the rating's inputs, as in the tab.
        if (std::string_view(l.group) == "Запасы") {
            out.push_back(spectrum(d));
        }
    }
    for (InputSection& s : synthesis(d)) {
        out.push_back(std::move(s));
    }
    if (auto s = unknownKeys(d)) {
        out.push_back(std::move(*s));
    }
    return out;
}

}  // namespace design
