#include "geometry/report.h"

#include <charconv>
#include <cmath>

#include "geometry/format.h"

namespace geometry {
namespace {

struct PairRow {
    std::string_view key, symbol, name, unit;
    Kind kind;
    double Pair::*field;
    std::optional<double> Pair::*optionalField;
};

struct GearRow {
    std::string_view key, symbol, name, unit;
    Kind kind;
    double Gear::*field;
    int Gear::*countField;
};

const PairRow pairRows[] = {
    {"u", "u", "Передаточное число", "", Kind::coefficient, &Pair::u, nullptr},
    {"a", "a", "Делительное межосевое расстояние", "мм", Kind::length, &Pair::a, nullptr},
    {"aw", "aw", "Межосевое расстояние", "мм", Kind::length, &Pair::aw, nullptr},
    {"alpha_t", "αt", "Делительный угол профиля в торцовом сечении", "°", Kind::angle,
     &Pair::alphaT, nullptr},
    {"alpha_tw", "αtw", "Угол зацепления", "°", Kind::angle, &Pair::alphaTw, nullptr},
    {"y", "y", "Коэффициент воспринимаемого смещения", "", Kind::coefficient, &Pair::y, nullptr},
    {"dy", "Δy", "Коэффициент уравнительного смещения", "", Kind::coefficient, &Pair::dy, nullptr},
    {"mt", "mt", "Торцовый модуль", "мм", Kind::length, &Pair::mt, nullptr},
    {"eps_alpha", "εα", "Коэффициент торцового перекрытия", "", Kind::coefficient, &Pair::epsAlpha,
     nullptr},
    {"eps_beta", "εβ", "Коэффициент осевого перекрытия", "", Kind::coefficient, nullptr,
     &Pair::epsBeta},
    {"eps_gamma", "εγ", "Коэффициент перекрытия", "", Kind::coefficient, nullptr, &Pair::epsGamma},
};

const GearRow gearRows[] = {
    {"d", "d", "Делительный диаметр", "мм", Kind::length, &Gear::d, nullptr},
    {"db", "db", "Основной диаметр", "мм", Kind::length, &Gear::db, nullptr},
    {"dw", "dw", "Начальный диаметр", "мм", Kind::length, &Gear::dw, nullptr},
    {"da", "da", "Диаметр вершин зубьев", "мм", Kind::length, &Gear::da, nullptr},
    {"df", "df", "Диаметр впадин", "мм", Kind::length, &Gear::df, nullptr},
    {"h", "h", "Высота зуба", "мм", Kind::length, &Gear::h, nullptr},
    {"san", "san", "Нормальная толщина зуба на поверхности вершин", "мм", Kind::length, &Gear::san,
     nullptr},
    {"xmin", "xmin", "Наименьший коэффициент смещения без подрезания", "", Kind::coefficient,
     &Gear::xmin, nullptr},
    {"zw", "zw", "Число зубьев в длине общей нормали", "", Kind::count, nullptr, &Gear::zw},
    {"W", "W", "Длина общей нормали", "мм", Kind::length, &Gear::W, nullptr},
};

Cell cell(Kind kind, double v) { return Cell{v, displayText(kind, v)}; }

double gearValue(const GearRow& r, const Gear& g) {
    return r.field ? g.*(r.field) : static_cast<double>(g.*(r.countField));
}

}  // namespace

std::string displayText(Kind kind, double value) {
    switch (kind) {
        case Kind::length:
            return fixed(value, 3);
        case Kind::coefficient:
            return fixed(value, 4);
        case Kind::angle:
            return dms(value);
        case Kind::count:
            return fixed(value, 0);
    }
    return fixed(value, 4);
}

double exportValue(Kind kind, double value) {
    return kind == Kind::angle ? toDegrees(value) : value;
}

std::string exportText(Kind kind, double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, exportValue(kind, value));
    return std::string(buf, r.ptr);
}

std::vector<Row> tableRows(const Geometry& g) {
    std::vector<Row> rows;
    for (const PairRow& r : pairRows) {
        std::optional<double> v =
            r.field ? std::optional<double>(g.pair.*(r.field)) : g.pair.*(r.optionalField);
        if (!v) {
            continue;
        }
        rows.push_back(Row{r.key, r.symbol, r.name, r.unit, r.kind, cell(r.kind, *v), {}, {}});
    }
    for (const GearRow& r : gearRows) {
        rows.push_back(Row{r.key,
                           r.symbol,
                           r.name,
                           r.unit,
                           r.kind,
                           {},
                           cell(r.kind, gearValue(r, g.pinion)),
                           cell(r.kind, gearValue(r, g.wheel))});
    }
    return rows;
}

std::vector<KeyValue> pairValues(const Geometry& g) {
    std::vector<KeyValue> values;
    for (const Row& r : tableRows(g)) {
        if (r.pair) {
            values.push_back(KeyValue{r.key, exportValue(r.kind, r.pair->value), false});
        }
    }
    return values;
}

std::vector<KeyValue> gearValues(const Geometry& g, Check::Subject gear) {
    const Gear& gr = gear == Check::wheel ? g.wheel : g.pinion;
    std::vector<KeyValue> values;
    for (const GearRow& r : gearRows) {
        values.push_back(
            KeyValue{r.key, exportValue(r.kind, gearValue(r, gr)), r.kind == Kind::count});
    }
    return values;
}

}  // namespace geometry
