#include "commands/prompts.h"

namespace commands {

std::string tooLargePrompt(const char* name) {
    return std::string("Слишком большое значение: ") + name + ". Введите число поменьше.";
}

std::string faultPrompt(calc::Fault fault) {
    switch (fault) {
        case calc::Fault::zeroTeethSum:
            return "Сумма чисел зубьев шестерни и колеса равна нулю. Задайте числа зубьев.";
        case calc::Fault::noWorkingAngle:
            return "Угол зацепления получается не меньше 90°. Уменьшите сумму коэффициентов "
                   "смещения или угол наклона зуба либо увеличьте числа зубьев.";
        case calc::Fault::notFinite:
            return "Результат слишком велик. Уменьшите введённые значения.";
        case calc::Fault::zeroCenterDistance:
            return "Межцентровое расстояние равно нулю. Задайте межцентровое расстояние.";
        case calc::Fault::centerDistanceTooSmall:
            return "Межцентровое расстояние слишком мало для этих чисел зубьев, модуля и угла "
                   "наклона зуба. Увеличьте межцентровое расстояние.";
        case calc::Fault::needLargerCenterDistance:
            return kNeedLargerCenterDistance;
        case calc::Fault::signMismatch:
            return "Межцентровое расстояние, модуль и сумма чисел зубьев должны быть "
                   "положительными, а угол наклона зуба — меньше 90°. Исправьте значения.";
        case calc::Fault::teethSumNotFound:
            return "Подходящая сумма чисел зубьев не найдена: она больше 1000000 или модуль не "
                   "больше нуля. Задайте положительный модуль или уменьшите межцентровое "
                   "расстояние.";
        case calc::Fault::noHelixAngle:
            return "Ни при каком угле наклона зуба от 0 до 90° межцентровое расстояние не "
                   "получается равным заданному. Измените межцентровое расстояние или сумму "
                   "коэффициентов смещения.";
    }
    return "Результат не определён. Проверьте введённые значения.";
}

std::string helixFaultPrompt(calc::Fault fault) {
    if (fault == calc::Fault::noWorkingAngle) {
        return "Угол зацепления получается не меньше 90°. Уменьшите межцентровое расстояние "
               "или сумму коэффициентов смещения либо увеличьте числа зубьев.";
    }
    return faultPrompt(fault);
}

std::string helpPrompt() {
    const char* const lines[] = {
        "Данная программа позволяет осуществить проектировочный расчет",
        "основных геометрических параметров цилиндрической",
        "зубчатой передачи внешнего зацепления.",
        "При этом можно, изменяя одни параметры нажатием",
        "соответствующих клавиш, переопределять другие",
        "геометрические параметры, удовлетворяющие заданным",
        "условиям.",
    };
    std::string prompt;
    for (const char* line : lines) {
        prompt += line;
        prompt += '\r';
    }
    return prompt;
}

}  // namespace commands
