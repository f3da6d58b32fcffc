// The report's list of inputs: every key under a caption, each text as typed
// with the decimal comma, per-gear texts under their gear, defaults marked.
#include "design/report_inputs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using design::Group;
using design::InputCell;
using design::InputRow;
using design::InputSection;

// The typical design, rated: load, speed, life and face width given.
design::Design typical() {
    design::Design d;
    for (const auto& [k, v] : {std::pair{"m", "2,5"},
                               {"z1", "18"},
                               {"z2", "45"},
                               {"x1", "0.3"},
                               {"x2", "0.2"},
                               {"deg", "12"},
                               {"min", "30"},
                               {"sec", "0"},
                               {"aw", "81.852"}}) {
        d.set(Group::fields, k, v);
    }
    d.set(Group::pair, "b", "20.5");
    d.set(Group::pair, "torque", "120");
    d.set(Group::pair, "speed", "1500");
    d.set(Group::pair, "life", "20000");
    d.set(Group::pinion, "asne", "-40");
    d.set(Group::wheel, "asne", "-50");
    d.set(Group::wheel, "asni", "-110");
    d.set(Group::pinion, "drawing_number", "ГК-01.001");
    d.set(Group::wheel, "hardness", "300");
    d.set(Group::wheel, "hardness_unit", "HB");
    d.set(Group::wheel, "material", "V");
    return d;
}

const InputRow* findRow(const std::vector<InputSection>& all, const std::string& group,
                        const std::string& caption, const char* tab = nullptr) {
    for (const InputSection& s : all) {
        if (s.group != group || (tab && s.tab != tab)) {
            continue;
        }
        for (const InputRow& r : s.rows) {
            if (r.caption == caption) {
                return &r;
            }
        }
    }
    return nullptr;
}

TEST(ReportInputs, EveryKeyOfTheSchemaHasACaptionAndARow) {
    std::set<std::string> captions;
    for (const InputSection& s : design::reportInputs(design::Design{})) {
        for (const InputRow& r : s.rows) {
            captions.insert(r.caption);
        }
    }
    for (const design::Key& k : design::schema()) {
        const std::string_view c = design::inputCaption(k);
        EXPECT_FALSE(c.empty()) << design::groupName(k.group) << "." << k.name;
        EXPECT_TRUE(captions.contains(std::string(c)))
            << design::groupName(k.group) << "." << k.name << ": " << c;
    }
}

TEST(ReportInputs, TextsAsTypedUnderTheirGear) {
    const auto all = design::reportInputs(typical());
    struct Case {
        const char* group;
        const char* caption;
        const char* pair;
        const char* pinion;
        const char* wheel;
    } cases[] = {
        {"", "модуль m, мм", "2,5", nullptr, nullptr},
        {"", "число зубьев z", nullptr, "18", "45"},
        {"", "коэффициент смещения x", nullptr, "0,3", "0,2"},
        {"", "угол наклона зуба β", "12° 30′ 0″", nullptr, nullptr},
        {"", "межцентровое расстояние aw, мм", "81,852", nullptr, nullptr},
        {"Ширина венца и инструмент", "ширина венца b, мм", "20,5", nullptr, nullptr},
        {"Допуски", "верхнее отклонение толщины Asne, мкм", nullptr, "-40", "-50"},
        {"Материал", "материал", nullptr, nullptr, "V — улучшенная легированная сталь"},
        // A drawing's number is no figure: its point stays.
        {"Чертёж", "Обозначение", nullptr, "ГК-01.001", "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const InputRow* r = findRow(all, c.group, c.caption);
        ASSERT_NE(r, nullptr);
        if (c.pair) {
            ASSERT_TRUE(r->value);
            EXPECT_EQ(r->value->text, c.pair);
            EXPECT_FALSE(r->pinion || r->wheel);
        } else {
            ASSERT_TRUE(r->pinion && r->wheel);
            EXPECT_FALSE(r->value);
            if (c.pinion) {
                EXPECT_EQ(r->pinion->text, c.pinion);
            }
            EXPECT_EQ(r->wheel->text, c.wheel);
        }
    }
}

TEST(ReportInputs, BlanksTheCalculationFillsAreMarkedWithTheValueTaken) {
    design::Design d = typical();
    d.set(Group::pair, "nu40", "");
    const auto all = design::reportInputs(d);
    const auto gears = [&](const char* group, const char* caption) {
        const InputRow* r = findRow(all, group, caption);
        EXPECT_NE(r, nullptr) << caption;
        return r ? std::pair{*r->pinion, *r->wheel} : std::pair<InputCell, InputCell>{};
    };
    const auto value = [&](const char* group, const char* caption) {
        const InputRow* r = findRow(all, group, caption);
        EXPECT_NE(r, nullptr) << caption;
        return r ? *r->value : InputCell{};
    };
    // The rating's own defaults, by its figures.
    const auto [h1, h2] = gears("Материал", "твёрдость");
    EXPECT_EQ(h1.text, "по умолчанию: 700 HV");
    EXPECT_TRUE(h1.defaulted);
    EXPECT_EQ(h2.text, "300");
    EXPECT_FALSE(h2.defaulted);
    const auto [ra1, ra2] = gears("Материал", "Ra боковой поверхности, мкм");
    EXPECT_EQ(ra1.text, "по умолчанию: 0,8");
    EXPECT_EQ(ra2.text, "по умолчанию: 1,6");
    EXPECT_EQ(value("Точность и смазка", "вязкость масла ν40, мм²/с").text, "по умолчанию: 100");
    EXPECT_EQ(value("Опоры шестерни (KHβ)", "KHβ задан прямо").text,
              "по умолчанию: метод C, схема a, s = 0");
    // The key's own default, and the reading's: a lower allowance is the upper.
    EXPECT_EQ(value("Точность и смазка", "степень точности ISO 1328-1").text, "по умолчанию: 6");
    const auto [asni1, asni2] = gears("Допуски", "нижнее отклонение толщины Asni, мкм");
    EXPECT_EQ(asni1.text, "по умолчанию: -40");
    EXPECT_EQ(asni2.text, "-110");
    // Nothing fills a bore left out: a dash, unmarked.
    const auto [bore1, bore2] = gears("Чертёж", "Диаметр отверстия, мм");
    EXPECT_EQ(bore1.text, "—");
    EXPECT_FALSE(bore1.defaulted);

    // With the hardness's stress numbers given, the rating takes no hardness.
    d.set(Group::pinion, "sigma_hlim", "1500");
    d.set(Group::pinion, "sigma_flim", "500");
    d.set(Group::pair, "khb", "1.16");
    const auto given = design::reportInputs(d);
    const InputRow* h = findRow(given, "Материал", "твёрдость");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->pinion->text, "—");
    const InputRow* khb = findRow(given, "Опоры шестерни (KHβ)", "KHβ задан прямо");
    ASSERT_NE(khb, nullptr);
    EXPECT_EQ(khb->value->text, "1,16");
}

TEST(ReportInputs, SpectrumBinsListedWhileFewThenCounted) {
    design::Design d = typical();
    d.spectrum = {{"enabled", true},
                  {"kind", "cycles"},
                  {"bins", {{"9000", "1e9", "360"}, {"12000.5", "1000000", ""}, {"", "", ""}}},
                  {"period", ""}};
    auto all = design::reportInputs(d);
    const InputRow* count = findRow(all, "Спектр нагрузки", "число ступеней");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->value->text, "2");  // the blank row is skipped, as the tab skips it
    const InputRow* second = findRow(all, "Спектр нагрузки", "ступень 2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value->text, "T1 12000,5 Н·м; циклы 1000000");
    EXPECT_EQ(findRow(all, "Спектр нагрузки", "циклы сосчитаны за, ч")->value->text,
              "по умолчанию: весь срок службы");

    nlohmann::ordered_json many = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i <= design::kListedBins; ++i) {
        many.push_back({"100", "1000"});
    }
    d.spectrum["bins"] = many;
    all = design::reportInputs(d);
    EXPECT_EQ(findRow(all, "Спектр нагрузки", "число ступеней")->value->text,
              std::to_string(design::kListedBins + 1));
    EXPECT_EQ(findRow(all, "Спектр нагрузки", "ступень 1"), nullptr);
}

TEST(ReportInputs, SynthesisOnlyWhenKeptItsKeysLeftOutTheirDefaults) {
    design::Design d = typical();
    const auto tabs = [](const std::vector<InputSection>& all) {
        std::set<std::string> out;
        for (const InputSection& s : all) {
            out.insert(s.tab);
        }
        return out;
    };
    EXPECT_FALSE(tabs(design::reportInputs(d)).contains("Подбор передачи"));
    d.synthesis = {{"torque", "750.5"}, {"m_max", "6"}, {"material2", "NT"}, {"helical", false}};
    const auto all = design::reportInputs(d);
    const char* tab = "Подбор передачи";
    EXPECT_EQ(findRow(all, "Нагрузка", "момент на шестерне T1, Н·м", tab)->value->text, "750,5");
    EXPECT_EQ(findRow(all, "Нагрузка", "частота вращения n1, мин⁻¹", tab)->value->text,
              "по умолчанию: 1000");
    const InputRow* m = findRow(all, "Границы", "модуль, мм");
    EXPECT_EQ(m->value->text, "по умолчанию: 1,5 … 6");
    EXPECT_EQ(findRow(all, "Границы", "вид")->value->text, "прямозубая");
    const InputRow* material = findRow(all, "Материалы", "материал");
    EXPECT_TRUE(material->pinion->defaulted);
    EXPECT_EQ(material->wheel->text.rfind("NT — ", 0), 0u);
}

TEST(ReportInputs, KeysThisVersionDoesNotKnowAreListed) {
    design::Design d = typical();
    d.unknown = {{"colour", "red"}, {"pair", {{"coating", "DLC"}}}};
    d.synthesis = {{"torque", "500"}, {"budget", 12}};
    const auto all = design::reportInputs(d);
    const InputRow* top = findRow(all, "", "colour");
    const InputRow* inner = findRow(all, "", "pair.coating");
    const InputRow* kept = findRow(all, "", "synthesis.budget");
    ASSERT_TRUE(top && inner && kept);
    EXPECT_EQ(top->value->text, "red");
    EXPECT_EQ(inner->value->text, "DLC");
    EXPECT_EQ(kept->value->text, "12");
    EXPECT_EQ(findRow(all, "", "synthesis.torque"), nullptr);
}

}  // namespace
