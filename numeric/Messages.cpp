/*
 * Turns a finished Russian message into English by recognising its text in a table of patterns.
 * Translate and TranslateLines hand a text to English, which tries Match on each table entry,
 * keeps the closest one and rebuilds the sentence around the pieces Match cut out, translating
 * those pieces in turn. A text without an entry passes through unchanged. The language comes from
 * a short code, a locale name or the environment and is passed in as an argument, so there is no
 * mutable state and no required order of calls. Matching is exact, so a Russian wording and its
 * table entry have to change together.
 */
#include "numeric/Messages.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

namespace zelmar {

namespace {

// Each message once: the Russian text the core writes (a pattern where {}
// stands for a text put in) and its English wording with as many {} in the
// same order. Texts that are already English (the error messages of number
// reading, of files and of the arithmetic) are the same in both languages
// and are not listed.
constexpr MessageEntry kMessages[] = {
    // Status line.
    {"Готов ...", "Ready ..."},
    {"Готов ... ", "Ready ... "},
    {"Нет входных данных для расчета", "No input data for the calculation"},
    {"Неправильный формат файла", "Wrong file format"},
    {"{}, строка {}: ожидается заголовок {}", "{}, line {}: the header {} was expected"},
    {"Неправильный формат файла: {}", "Wrong file format: {}"},
    {"Расчет прерван", "Calculation cancelled"},
    // The checks of the coil table and of the range.
    {"Введите D > 0", "Enter D > 0"},
    {"Введите a > 0", "Enter a > 0"},
    {"Введите b > 0", "Enter b > 0"},
    {"Введите N > 0", "Enter N > 0"},
    {"Введите Roe > 0", "Enter Roe > 0"},
    {"Введите StepX <> 0", "Enter StepX <> 0"},
    {"Введите StepY <> 0", "Enter StepY <> 0"},
    {"Введите StepZ <> 0", "Enter StepZ <> 0"},
    {"Введите Xmin < Xmax", "Enter Xmin < Xmax"},
    {"Введите Ymin < Ymax", "Enter Ymin < Ymax"},
    {"Введите Zmin < Zmax", "Enter Zmin < Zmax"},
    {"Расчетная сетка совпадает с рамкой по абсциссе x", "The calculation grid meets a coil's frame along the abscissa x"},
    {"Расчетная сетка совпадает с рамкой по ординате y", "The calculation grid meets a coil's frame along the ordinate y"},
    {"Расчетная сетка совпадает с рамкой по аппликате z", "The calculation grid meets a coil's frame along the applicate z"},
    {"Набор катушек {}: {}", "Coil set {}: {}"},
    {"Матрица связи вырождена: наборы катушек не создают поле любого направления",
     "The coupling matrix is singular: the coil sets cannot give a field in every direction"},
    {"Поле должно быть задано конечными числами", "The field must be given as finite numbers"},
    // The three-axis project file.
    {"Файл проекта {}: {}", "Project file {}: {}"},
    {"Файл диапазона: {}", "Range file: {}"},
    // A file of a project that cannot be read (InOutError::RussianMessageOf).
    {"{}: файл не найден", "{}: file not found"},
    {"{}: недопустимое имя файла", "{}: invalid filename"},
    {"{}: слишком много открытых файлов", "{}: too many open files"},
    {"{}: доступ к файлу запрещен", "{}: file access denied"},
    {"{}: чтение за концом файла", "{}: read beyond end of file"},
    {"{}: диск заполнен", "{}: disk full"},
    {"{}: неверный числовой ввод", "{}: invalid numeric input"},
    {"{}: ошибка ввода-вывода {}", "{}: I/O error {}"},
    // Failures of a file with a message of their own (InOutError's codes past
    // the table), and a command out of memory.
    {"Некому читать: канал не открыт для чтения или устройства нет",
     "Nothing reads it: the pipe is not open for reading, or the device is missing"},
    {"{}: некому читать: канал не открыт для чтения или устройства нет",
     "{}: nothing reads it: the pipe is not open for reading, or the device is missing"},
    {"Файл занят: на нем точка монтирования или устройство в работе",
     "The file is busy: a mount point or a device in use"},
    {"{}: файл занят: на нем точка монтирования или устройство в работе",
     "{}: the file is busy: a mount point or a device in use"},
    {"Недостаточно памяти", "Out of memory"},
    {"{}: недостаточно памяти", "{}: out of memory"},
    {"Папка временных файлов {} (TMPDIR) не найдена", "The folder for temporary files {} (TMPDIR) is not found"},
    {"файл длиннее {} байт", "the file is longer than {} bytes"},
    {"неизвестный ключ {}", "unknown key {}"},
    {"ключ {} должен быть текстом", "key {} must be a text"},
    {"ключ {} пуст", "key {} is empty"},
    {"нет набора [{}]", "no set [{}]"},
    {"в наборе [{}] нет ключа coils", "set [{}] has no key coils"},
    {"ключ {} должен быть конечным числом", "key {} must be a finite number"},
    {"строка {}: {}", "line {}: {}"},
    {"вложенность глубже {} уровней", "nesting deeper than {} levels"},
    {"ключ {} содержит символ U+0000", "key {} holds the character U+0000"},
    {"ключ {} = {}: число вне диапазона float64 файла проекта",
     "key {} = {}: the number is beyond the float64 range of the project file"},
    {"имя {} не в кодировке UTF-8: файл проекта TOML хранит имена только в UTF-8",
     "the name {} is not in UTF-8: a TOML project file holds names in UTF-8 only"},
    // A line longer than any valid one (LineTooLong).
    {"{}, строка {}: строка длиннее {} байт", "{}, line {}: the line is longer than {} bytes"},
    {"строка длиннее {} байт", "the line is longer than {} bytes"},
    {"Расчетная сетка слишком велика (более 2147483647 уровней или точек)",
     "The calculation grid is too large (more than 2147483647 levels or points)"},
    {"Число катушек n не может быть больше 100", "The number of coils n cannot be more than 100"},
    // The coil table's notes on rows it leaves out.
    {"Строка не заполнена: строки ниже нее не учитываются", "The row is empty: the rows below it are left out"},
    {"Строка не учитывается: {}", "The row is left out: {}"},
    {"не заполнено {}", "{} is empty"},
    {"не заполнены {}", "{} are empty"},
    {"не число: {}", "not a number: {}"},
    {"не числа: {}", "not numbers: {}"},
    {"выше нее не заполнена строка {}", "row {} above it is not filled in"},
    // A coil table whose rows cannot all be read.
    {"Катушка {}: строка пуста, а ниже заполнена строка {}", "Coil {}: the row is empty, while row {} below it is filled in"},
    {"Катушка {}, столбец {}: не заполнено", "Coil {}, column {}: empty"},
    {"Катушка {}, столбец {}: {} - не число", "Coil {}, column {}: {} is not a number"},
    {"Катушка {}, столбец {}: {} - не число (десятичный разделитель '{}')",
     "Coil {}, column {}: {} is not a number (the decimal separator is '{}')"},
    // Units and names shown beside values.
    {"Тл", "T"},
    {"Гс", "G"},
    {"градусов", "degrees"},
    {"Fi, градусов", "Fi, degrees"},
    {"Средняя индукция Bc, {}", "Mean induction Bc, {}"},
    // Column names of the coil and result tables and of the inductance window.
    {"dz, м", "dz, m"},
    {"a, м", "a, m"},
    {"b, м", "b, m"},
    {"I, А", "I, A"},
    {"D, мм", "D, mm"},
    {"Roe, Ом*м", "Roe, Ohm*m"},
    {"R, Ом", "R, Ohm"},
    {"U, В", "U, V"},
    {"x, м", "x, m"},
    {"y, м", "y, m"},
    {"z, м", "z, m"},
    {"Bx(x,y,z), {}", "Bx(x,y,z), {}"},
    {"By(x,y,z), {}", "By(x,y,z), {}"},
    {"Bz(x,y,z), {}", "Bz(x,y,z), {}"},
    {"B(x,y,z), {}", "B(x,y,z), {}"},
    {"Катушка", "Coil"},
    {"Fz, Н", "Fz, N"},
    {"Зазор", "Gap"},
    {"Между катушками", "Between coils"},
    {"Сила через зазор, Н", "Force across the gap, N"},
    {"Нагрузка", "Load"},
    // Inductances and forces.
    {"Размеры сечения обмотки должны быть больше 0", "The winding's cross-section sizes must be greater than 0"},
    {"Стороны катушек {} и {} лежат на одной прямой: взаимная индуктивность бесконечна",
     "Sides of coils {} and {} lie on one line: the mutual inductance is infinite"},
    {"Обмотка катушки {} не помещается в катушке: ширина сечения обмотки должна быть меньше меньшей стороны "
     "катушки",
     "The winding of coil {} does not fit inside the coil: the winding's cross-section must be narrower than the "
     "coil's shorter side"},
    {"Сечение обмотки катушки {} меньше сечения ее витков N·π·D²/4",
     "The winding cross-section of coil {} is smaller than the cross-section of its turns N·π·D²/4"},
    {"Индуктивность катушки {} получается не больше 0: сечение обмотки слишком велико для формулы тонкого провода",
     "The self-inductance of coil {} comes out at 0 or less: the winding cross-section is too large for the "
     "thin-wire formula"},
    {"Матрица индуктивностей не положительно определена (катушка {}): обмотки перекрываются или слишком толсты "
     "для формулы тонкого провода",
     "The inductance matrix is not positive definite (coil {}): the windings overlap or are too thick for the "
     "thin-wire formula"},
    {"Катушки (индуктивность L, Гн; осевая сила Fz, Н):", "Coils (inductance L, H; axial force Fz, N):"},
    {"Матрица индуктивностей M, Гн (строка i: M(i,1); ...; M(i,n)):",
     "Inductance matrix M, H (row i: M(i,1); ...; M(i,n)):"},
    {"Последовательная цепь (направления токов по знакам I):", "Series circuit (current senses by the signs of I):"},
    // zelmar-cli cage.
    {"Матрица связи (поле в центре от каждого набора при токах его файла), Тл:",
     "Coupling matrix (the field at the centre of each set at its file's currents), T:"},
    {"Заданное поле в центре, Тл: {}", "Target field at the centre, T: {}"},
    {"Внешнее поле, Тл: {}", "Ambient field, T: {}"},
    {"Множители токов наборов (токи файлов умножить на):", "Current scales of the sets (multiply the files' currents by):"},
    {"Множители токов наборов (из проекта):", "Current scales of the sets (from the project):"},
    {"Поле наборов в центре, Тл: {}", "Field of the sets at the centre, T: {}"},
    {"Остаточное поле |B + Bвнеш| по сетке ({} точек), Тл:", "Residual field |B + Bambient| over the grid ({} points), T:"},
    {"  наибольшее: {} в точке ({})", "  largest: {} at the point ({})"},
    {"  среднее: {}", "  mean: {}"},
    {"  в центре: {}", "  at the centre: {}"},
    {"Однородность по сетке, наибольшее |B - B0|/|B0|, % (B0 - поле в центре):",
     "Uniformity over the grid, largest |B - B0|/|B0|, % (B0 the field at the centre):"},
    {"  набор {}: {}", "  set {}: {}"},
    {"  все наборы: {}", "  all sets: {}"},
    {"нет поля", "no field"},
    {"  Индуктивность L, Гн = {}", "  Inductance L, H = {}"},
    {"  Сопротивление R, Ом = {}", "  Resistance R, Ohm = {}"},
    {"  Постоянная времени L/R, с = {}", "  Time constant L/R, s = {}"},
    {"  Ток I, А = {} (наибольший |I|: токи катушек различны)",
     "  Current I, A = {} (the largest |I|: the coils' currents differ)"},
    {"  Ток I, А = {}", "  Current I, A = {}"},
    {"  Частота f, Гц = {}", "  Frequency f, Hz = {}"},
    {"  Реактивное сопротивление wL, Ом = {}", "  Reactance wL, Ohm = {}"},
    {"  Полное сопротивление |Z|, Ом = {}", "  Impedance |Z|, Ohm = {}"},
    {"  Напряжение |Z|*I, В = {}", "  Voltage |Z|*I, V = {}"},
    {"Энергия магнитного поля W, Дж = {}", "Magnetic field energy W, J = {}"},
    {"Сумма осевых сил, Н = {}", "Sum of the axial forces, N = {}"},
    {"Притяжение между катушками {} и {} (сила на катушки ниже), Н = {}",
     "Pull between coils {} and {} (force on the coils below), N = {}"},
    {"Наибольшая нагрузка через зазор: притяжение между катушками {} и {}, Н = {}",
     "Largest load across a gap: attraction between coils {} and {}, N = {}"},
    {"Наибольшая нагрузка через зазор: отталкивание между катушками {} и {}, Н = {}",
     "Largest load across a gap: repulsion between coils {} and {}, N = {}"},
    // The uniformity figures of a run.
    {"Число точек: {}", "Points: {}"},
    {"Средняя индукция Bc, {}: {}", "Mean induction Bc, {}: {}"},
    {"Индукция в центре B0, {}: {}", "Induction at the centre B0, {}: {}"},
    {"Точка B0 (x; y; z), м: {}", "Point of B0 (x; y; z), m: {}"},
    {"Минимальная индукция B, {}: {}", "Minimum induction B, {}: {}"},
    {"Максимальная индукция B, {}: {}", "Maximum induction B, {}: {}"},
    {"Размах (Bmax-Bmin)/{}, %: {}", "Spread (Bmax-Bmin)/{}, %: {}"},
    {"Доля точек с |{}| не более {} %: {} %", "Share of points with |{}| at most {} %: {} %"},
    // The designer.
    {"Плоский центр", "Flat centre"},
    {"Однородная область", "Uniform region"},
    {"Наибольшая область", "Largest region"},
    {"Плоский градиент", "Flat gradient"},
    {"Однородный градиент", "Uniform gradient"},
    {"плоский центр", "flat centre"},
    {"однородная область", "uniform region"},
    {"наибольшая область", "largest region"},
    {"плоский градиент", "flat gradient"},
    {"однородный градиент", "uniform gradient"},
    {"Число катушек n должно быть от 1 до 100", "The number of coils n must be from 1 to 100"},
    {"Стороны a и b нужны для каждой катушки", "Sides a and b are needed for every coil"},
    {"Стороны катушек a и b должны быть больше нуля", "The coils' sides a and b must be greater than zero"},
    {"Симметричная система требует одинаковых сторон у катушек, симметричных относительно z = 0",
     "A symmetric system needs equal sides for the coils mirrored about z = 0"},
    {"Минимальный зазор не может быть отрицательным", "The least gap cannot be negative"},
    {"Наибольшая длина системы должна быть больше нуля", "The greatest length of the system must be greater than zero"},
    {"Противоречивые ограничения: {} катушек с зазором не меньше {} м не помещаются в длину {} м",
     "Contradictory constraints: {} coils with gaps of at least {} m do not fit into the length {} m"},
    {"Допуск должен быть больше нуля", "The tolerance must be greater than zero"},
    {"Для цели «{}» нужен допуск", "The goal \"{}\" needs a tolerance"},
    {"Отношения ампер-витков нужны для каждой катушки", "Ampere-turn ratios are needed for every coil"},
    {"Отношения ампер-витков не могут быть равны нулю", "Ampere-turn ratios cannot be zero"},
    {"Число витков N должно быть больше нуля", "The number of turns N must be greater than zero"},
    {"Ток I не может быть равен нулю", "The current I cannot be zero"},
    {"Поле в точке слишком мало: его модуль B не вычисляется (квадраты составляющих меньше наименьшего числа)",
     "The field at the point is too small: its modulus B cannot be calculated (the squares of its components are "
     "below the smallest number)"},
    {"Значение {} = {} не записывается в JSON: оно вне диапазона чисел двойной точности (±1.8E308)",
     "The value {} = {} cannot be written in JSON: it lies beyond the range of double-precision numbers (±1.8E308)"},
    {"Значение {} не записывается в JSON: оно вне диапазона чисел двойной точности (±1.8E308)",
     "The value {} cannot be written in JSON: it lies beyond the range of double-precision numbers (±1.8E308)"},
    {"Число витков N должно лежать в пределах от 1E-2000 до 1E2000, а не {}",
     "The number of turns N must lie between 1E-2000 and 1E2000, not {}"},
    {"Ток I должен лежать в пределах от 1E-2000 до 1E2000 по модулю, а не {}",
     "The current I must lie between 1E-2000 and 1E2000 in magnitude, not {}"},
    {"Ампер-витки N·I должны лежать в пределах от 1E-2000 до 1E2000 по модулю, а не {} · {}",
     "The ampere-turns N·I must lie between 1E-2000 and 1E2000 in magnitude, not {} · {}"},
    {"Диаметр и удельное сопротивление провода должны быть больше нуля",
     "The wire's diameter and resistivity must be greater than zero"},
    {"Размеры области должны быть больше нуля", "The region's sizes must be greater than zero"},
    {"Область достигает провода катушки: её полуразмеры по X и Y должны быть меньше половины сторон катушек",
     "The region reaches a coil's wire: its half sizes along X and Y must be less than half the coils' sides"},
    {"Поле в центре системы равно нулю", "The field at the centre of the system is zero"},
    {"Градиент в центре системы равен нулю", "The gradient at the centre of the system is zero"},
    {"Слишком мало витков: при округлении у катушки {} не остается ни одного витка",
     "Too few turns: rounded, coil {} keeps no turn"},
    {"Градиентная система требует катушек, симметричных относительно z = 0",
     "A gradient system needs coils mirrored about z = 0"},
    {"Градиентная система требует четного числа катушек", "A gradient system needs an even number of coils"},
    {"Не найдено решение уравнений {} при заданных ограничениях{}",
     "No solution of the equations of {} was found under the constraints given{}"},
    {"плоского градиента", "the flat gradient"},
    {"плоского центра", "the flat centre"},
    {" (поиск остановлен по истечении времени)", " (the search stopped at the time limit)"},
    {"Решение уравнений {} нарушает минимальный зазор", "The solution of the equations of {} breaks the least gap"},
    {"Решение уравнений {} длиннее наибольшей длины системы",
     "The solution of the equations of {} is longer than the greatest length of the system"},
    {"Ни одна точка области, кроме центра, не укладывается в допуск",
     "No point of the region but the centre is within the tolerance"},
    {"Нет катушек", "No coils"},
    {"Разброс не может быть отрицательным", "A spread cannot be negative"},
    {"{}; для градиентной системы укажите {}", "{}; for a gradient system give {}"},
    {"Наибольшее отклонение системы без ошибок не является конечным числом",
     "The largest deviation of the system without errors is not a finite number"},
    {"Ошибки катушек слишком велики для анализа: у испытания провод попадает в область или наибольшее отклонение "
     "не является конечным числом; уменьшите разброс",
     "The coils' errors are too large to analyse: a drawn system has a wire in the region or a largest deviation "
     "that is not a finite number; reduce the spread"},
    {"Число испытаний должно быть не меньше 1", "The number of samples must be at least 1"},
    {"Подбор прерван", "Design cancelled"},
    {"Подбор прерван раньше, чем найдена допустимая система катушек (без совпадающих катушек и катушек без тока): "
     "применять нечего",
     "The design was cancelled before it found a coil system the program accepts (no coincident coils, no coil "
     "without current): there is nothing to apply"},
    {"Время подбора истекло раньше, чем найдена допустимая система катушек (без совпадающих катушек и катушек без "
     "тока): применять нечего; увеличьте время подбора",
     "The time limit ran out before the design found a coil system the program accepts (no coincident coils, no "
     "coil without current): there is nothing to apply; allow more time"},
    {"Допуск не достигнут: файлы не записаны", "The tolerance is not reached: no file written"},
    // The designer's inputs as text.
    {"{}: '{}' не является числом", "{}: '{}' is not a number"},
    {"Полуразмер области HX", "Region half size HX"},
    {"Полуразмер области HY", "Region half size HY"},
    {"Полуразмер области HZ", "Region half size HZ"},
    {"Радиус области R", "Region radius R"},
    {"Область задается как box:HX,HY,HZ или sphere:R (полуразмеры в метрах), а не '{}'",
     "The region is box:HX,HY,HZ or sphere:R (half sizes in metres), not '{}'"},
    {"Наибольшее время подбора, с", "Greatest design time, s"},
    {"Наибольшее время подбора должно быть больше нуля, а не {}", "The greatest design time must be greater than zero, not {}"},
    {"Число катушек n: '{}' не является целым числом", "Number of coils n: '{}' is not an integer"},
    {"Число катушек n должно быть от 1 до 100, а не {}", "The number of coils n must be from 1 to 100, not {}"},
    {"Сторона a", "Side a"},
    {"Сторона b", "Side b"},
    {"Цель: {}, а не '{}'", "Goal: {}, not '{}'"},
    {"flat, region, size, gradient или gradient-region", "flat, region, size, gradient or gradient-region"},
    {"Свободные параметры: positions или positions,currents, а не '{}'",
     "Free parameters: positions or positions,currents, not '{}'"},
    {"Допуск, %", "Tolerance, %"},
    {"Минимальный зазор", "Least gap"},
    {"Наибольшая длина", "Greatest length"},
    {"Число витков N", "Number of turns N"},
    {"Ток I", "Current I"},
    {"Диаметр провода D, мм", "Wire diameter D, mm"},
    {"Удельное сопротивление Roe", "Resistivity Roe"},
    // The designer's report.
    {"Подбор системы: катушек {}, цель: {}, симметричная", "System design: {} coils, goal: {}, symmetric"},
    {"Подбор системы: катушек {}, цель: {}, несимметричная", "System design: {} coils, goal: {}, not symmetric"},
    {"Катушки (dz, м; a, м; b, м; N; I, А; отношение ампер-витков):",
     "Coils (dz, m; a, m; b, m; N; I, A; ampere-turn ratio):"},
    {"Погрешность отношений ампер-витков после округления витков, % = {}",
     "Error of the ampere-turn ratios after rounding the turns, % = {}"},
    {"Обращены в нуль производные Bz по z в центре порядков:{}",
     "Derivatives of Bz along z vanishing at the centre, orders:{}"},
    {"Область: параллелепипед с полуразмерами {} x {} x {} м", "Region: box with half sizes {} x {} x {} m"},
    {"Область: шар радиуса {} м", "Region: sphere of radius {} m"},
    {"Множитель области = {}", "Region factor = {}"},
    {"G = dBz/dz в центре, Тл/м = {}", "G = dBz/dz at the centre, T/m = {}"},
    {"Наибольшее отклонение градиента |dBz/dz - G|/|G|, % = {}", "Largest gradient deviation |dBz/dz - G|/|G|, % = {}"},
    {"Опорный градиент: G0 = dBz/dz = {} Тл/м в узле ({}) м, ближайшем к центру системы",
     "Reference gradient: G0 = dBz/dz = {} T/m at the grid point ({}) m nearest the system's centre"},
    {"B0, Тл = {}", "B0, T = {}"},
    {"B0, Гс = {}", "B0, G = {}"},
    {"Наибольшее отклонение |B - B0|/|B0|, % = {}", "Largest deviation |B - B0|/|B0|, % = {}"},
    {"Наибольший угол между B и B0, градусов = {}", "Largest angle between B and B0, degrees = {}"},
    {"Точек сетки в допуске {} %: {} % из {}", "Grid points within the tolerance {} %: {} % of {}"},
    {"Мощность P, Вт = {}", "Power P, W = {}"},
    {"Вычислений поля: {}, время, с = {}", "Field evaluations: {}, time, s = {}"},
    {"Поиск остановлен по истечении времени: лучшая найденная система",
     "Search stopped at the time limit: the best system found"},
    {"Поиск остановлен: лучшая найденная система", "Search stopped: the best system found"},
    // The cage designer.
    {"Общая область не помещается внутри набора катушек {}: её полуразмеры поперек его оси должны быть меньше {} м",
     "The common region does not fit inside coil set {}: its half sizes across the set's axis must be less than {} m"},
    {"Сторона внешнего набора катушек A должна быть больше нуля", "The outer coil set's side A must be greater than zero"},
    {"Зазор между наборами катушек не может быть отрицательным", "The clearance between the coil sets cannot be negative"},
    {"Порядок наборов катушек должен называть каждый из наборов x, y и z по одному разу",
     "The order of the coil sets must name each of the sets x, y and z once"},
    {"Зазор {} м не оставляет места для набора катушек {} внутри набора {}",
     "The clearance {} m leaves no room for coil set {} inside set {}"},
    {"Набор катушек {} не удается уложить внутри набора {} с зазором {} м",
     "Coil set {} cannot be made to fit inside set {} with the clearance {} m"},
    {"Порядок наборов: буквы x, y и z по одному разу снаружи внутрь (например zyx), а не '{}'",
     "Order of the sets: the letters x, y and z once each from the outside in (for example zyx), not '{}'"},
    {"Катушки наборов клетки квадратные: сторона b не задается",
     "The coils of a cage's sets are square: the side b is not given"},
    {"Зазор между наборами, м", "Clearance between the sets, m"},
    {"Подбор клетки: три набора катушек, снаружи внутрь {}, {}, {}; зазор не меньше {} м",
     "Cage design: three coil sets, from the outside in {}, {}, {}; clearance at least {} m"},
    {"Набор {} ({}): сторона {} м, подборов {}", "Set {} ({}): side {} m, designs {}"},
    {"внешний", "outer"},
    {"средний", "middle"},
    {"внутренний", "inner"},
    {"Допуск не достигнут", "The tolerance is not reached"},
    {"Зазоры между наборами, м: {} и {} = {}; {} и {} = {}; {} и {} = {}",
     "Clearances between the sets, m: {} and {} = {}; {} and {} = {}; {} and {} = {}"},
    {"Матрица связи (поле в центре от каждого набора при токах его таблицы, {}; столбцы: наборы x, y, z):",
     "Coupling matrix (the field at the centre of each set at its table's currents, {}; columns: sets x, y, z):"},
    {"Мощность всех наборов P, Вт = {}", "Power of all sets P, W = {}"},
    // Manufacturing tolerances.
    {"Допуски катушек: испытаний {}, положение σ = {} м, стороны σ = {} м, ампер-витки σ = {}",
     "Coil tolerances: {} samples, position σ = {} m, sides σ = {} m, ampere-turns σ = {}"},
    {"Наибольшее отклонение |B - B0|/|B0| без ошибок, % = {}", "Largest deviation |B - B0|/|B0| without errors, % = {}"},
    {"Наибольшее отклонение |G - G0|/|G0| без ошибок, % = {}", "Largest deviation |G - G0|/|G0| without errors, % = {}"},
    {"Медиана наибольшего отклонения, % = {}", "Median of the largest deviation, % = {}"},
    {"95-й процентиль наибольшего отклонения, % = {}", "95th percentile of the largest deviation, % = {}"},
    {"Ошибки одной катушки (медиана наибольшего отклонения, %), по убыванию:",
     "Errors of one coil (median of the largest deviation, %), largest first:"},
    {"  катушка {}: {}", "  coil {}: {}"},
    {"Ошибки одного вида на всех катушках (медиана, %): положения {}, стороны {}, ампер-витки {}",
     "Errors of one kind on all coils (median, %): positions {}, sides {}, ampere-turns {}"},
    // The point command.
    {"Bx, {} = {}", "Bx, {} = {}"},
    {"By, {} = {}", "By, {} = {}"},
    {"Bz, {} = {}", "Bz, {} = {}"},
    {"B, {} = {}", "B, {} = {}"},
    {"Fi, градусов = {}", "Fi, degrees = {}"},
    // The export of the full grid.
    {"Нет точек для экспорта", "No points to export"},
    {"Координаты сетки не умещаются в числа файла экспорта (float64)",
     "The grid's coordinates do not fit in the export file's numbers (float64)"},
    {"Файл VTKHDF нельзя записать в устройство или канал", "A VTKHDF file cannot be written to a device or a pipe"},
    {"Экспорт прерван", "Export cancelled"},
    {"Экспорт завершен: {} в {}", "Export finished: {} to {}"},
    {"{} точек", "{} points"},
    {"{} точка", "{} point"},
    {"{} точки", "{} points"},
};

// The text of `message` from `at` matches `pattern` from `from`; the texts of
// the pattern's {} places are appended to `parts`. A place takes the
// shortest text after which the rest matches.
bool Match(std::string_view message, std::string_view pattern, std::vector<std::string_view>& parts) {
  // Each call deals with one {}: it checks the fixed text before it, picks a text for it and
  // leaves the rest of both strings to the recursive call. For the pattern «строка {}: {}» and the
  // message «строка 7: ключ D пуст», the first call strips «строка » and tries the empty text,
  // then "7"; the second strips ": " and gives the last place «ключ D пуст».
  const std::size_t place = pattern.find("{}");
  // With no place left the two remainders must be equal, not merely begin alike. A leftover tail
  // is a mismatch, and the loop one level up then tries a longer text for its own place. The
  // equality also keeps «Готов ...» apart from the entry that ends in a space.
  if (place == std::string_view::npos) return message == pattern;
  // substr clips at the end of the message, so a message shorter than the fixed text compares
  // unequal here instead of being read past its end. Passing this test also proves that the
  // message holds at least place bytes, which remove_prefix below requires and does not check.
  if (message.substr(0, place) != pattern.substr(0, place)) return false;
  message.remove_prefix(place);
  // The 2 is the length of "{}". From here on the pattern begins with the text that has to follow
  // the place.
  pattern.remove_prefix(place + 2);
  // Lengths are in bytes and start at 0, so a place may stand for an empty text; the upper bound
  // is included so that it may also take everything left. When {} ends the pattern, only the whole
  // remainder can succeed, so the loop starts there and runs once. Starting at 0 would reach the
  // same answer after one failed try for each byte.
  for (std::size_t length = pattern.empty() ? message.size() : 0; length <= message.size(); ++length) {
    // The part goes in before the recursive call because that call appends the later places behind
    // it, which keeps parts in the order of the pattern's {}. English depends on that order when
    // it fills the other wording.
    parts.push_back(message.substr(0, length));
    // A failed remainder only means this cut was too short. With «{}: файл не найден» and the
    // message «a: b: файл не найден», the cut after "a" leaves «: b: файл не найден», which is not
    // equal to the rest of the pattern; the cut after "a: b" leaves exactly that rest and
    // succeeds. A name that itself holds a colon is therefore still recognised.
    if (Match(message.substr(length), pattern, parts)) return true;
    // Undoes this try. A deeper call that fails has already removed its own parts in the same way,
    // so on a false result parts is as it was on entry, and on a true one it holds one text for
    // each place.
    parts.pop_back();
  }
  return false;
}

// The English wording of a text the table holds, or nothing. Where several
// patterns match, the one with the most fixed text is meant ("Средняя
// индукция Bc, {}: {}" rather than "Средняя индукция Bc, {}").
std::optional<std::string> English(std::string_view message, int depth) {
  // Points into the static table, so nothing is copied during the search, and null means that no
  // entry has matched yet.
  const MessageEntry* best = nullptr;
  std::size_t bestFixed = 0;
  // The parts are views into message, not copies, and hold only while the caller's text lives.
  // That is enough here, since their text is copied into the result before the function returns.
  std::vector<std::string_view> parts, bestParts;
  // The scan does not stop at the first match, because a later entry may fit more closely. A call
  // therefore costs one pass over the whole table, and so does each nested call for a part.
  for (const MessageEntry& entry : kMessages) {
    // A successful Match leaves its parts in the vector. Without the clear the next entry's parts
    // would be added behind them, and both the count of fixed bytes and the filling of places
    // would go wrong.
    parts.clear();
    if (!Match(message, entry.russian, parts)) continue;
    // What no place took is the pattern's own text, so the message's size less the parts gives the
    // fixed bytes. For «Файл проекта a.toml: b.txt: файл не найден», in UTF-8, the pattern «Файл
    // проекта {}: {}» accounts for 26 bytes and «{}: файл не найден» for 28, so the second is
    // chosen, with «Файл проекта a.toml: b.txt» as its one part. An entry without places accounts
    // for the full size and cannot be beaten.
    std::size_t fixed = message.size();
    for (std::string_view part : parts) fixed -= part.size();
    // The strict comparison leaves a tie with the earlier entry, so the order of the table matters
    // only between patterns with equally many fixed bytes. The null test admits the first match
    // whatever its count is.
    if (best == nullptr || fixed > bestFixed) {
      best = &entry;
      bestFixed = fixed;
      // parts is reused for the entries still to come, so the winner's parts are copied out. They
      // belong to best and have to change together with it: the filling below pairs the first part
      // with the first {} of best->english, the second with the second, and so on.
      bestParts = parts;
    }
  }
  // Having no entry is reported as nothing rather than as an empty string, so that Translate can
  // fall back to the original message and a nested call can leave its part as it stands.
  if (best == nullptr) return std::nullopt;
  {
    std::string out;
    // A local view that is shortened from the front as places are filled; the table entry itself
    // stays whole.
    std::string_view english = best->english;
    for (std::string_view part : bestParts) {
      // Relies on both wordings of an entry having the same number of {}, so that find succeeds
      // for each part. With one fewer in the English text, place would be npos, place + 2 would
      // wrap round to 1, and the cut below would be meaningless. Parts are placed by order alone,
      // so an English wording has to name its values in the same order as the Russian one.
      const std::size_t place = english.find("{}");
      out += english.substr(0, place);
      // A name put into a message is translated too (a goal in a refusal).
      std::optional<std::string> inner = depth < 2 ? English(part, depth + 1) : std::nullopt;
      out += inner ? *inner : std::string(part);
      // Cuts away the text already written together with its {}, so that the next find stops at
      // the next place and not at this one again.
      english.remove_prefix(place + 2);
    }
    // Adds the text after the last {}. For «Катушка 3, столбец D: не заполнено» the loop has
    // written "Coil 3, column D" and this adds ": empty". For an entry without places the loop has
    // not run, and this is the whole wording.
    out += english;
    return out;
  }
}

}  // namespace

// The comparison is exact and in lower case, so "EN", "en_US" and an empty text give nothing, and
// the caller decides what that means. Locale names belong to LanguageOfLocaleName, which settles
// on a language for whatever name it is given.
std::optional<Language> LanguageOfCode(std::string_view code) {
  if (code == "ru") return Language::Russian;
  if (code == "en") return Language::English;
  return std::nullopt;
}

// The reverse of LanguageOfCode: for Russian and English the code given here reads back as the
// same language. The result points to a string literal, so it stays valid for the whole run and is
// not to be freed.
const char* CodeOfLanguage(Language language) { return language == Language::English ? "en" : "ru"; }

// Only the language at the front of a name such as "ru_RU.UTF-8" counts; territory, character set
// and modifier are ignored. There are two different defaults: a name that tells no language gives
// Russian, the wording the messages already have, while a name of some other language gives
// English, so "de_DE.UTF-8" yields English.
Language LanguageOfLocaleName(std::string_view name) {
  // C and POSIX are the neutral locales and say nothing about the user's language, so they count
  // like an empty name. The test with the dot takes in "C.UTF-8" without accepting other names
  // that merely begin with C.
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return Language::Russian;
  // starts_with has proved that two characters exist, and the size test stands before name[2] so
  // that a bare "ru" is not read past its end. The third character must close the language part:
  // "ru_RU" and "ru.KOI8-R" are Russian, while "rue_UA" has an e there and gives English. Case
  // counts, so "RU" gives English too.
  if (name.starts_with("ru") && (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@')) {
    return Language::Russian;
  }
  return Language::English;
}

// Reads the environment afresh on each call and keeps nothing, so a variable changed between two
// calls can change the answer. The locale set inside the process through setlocale is not
// consulted.
Language LanguageOfEnvironment() {
  // The order is the POSIX precedence for messages, and the first variable with a value decides
  // alone, even where it names no language: LC_ALL=C together with LANG=en_US.UTF-8 gives Russian,
  // because LANG is not reached.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // getenv gives null for an unset variable, so that test has to come first. A variable set to
    // nothing counts as unset, as in POSIX: with an empty LC_ALL, no LC_MESSAGES and
    // LANG=en_US.UTF-8 the answer is English. Without the second test the empty LC_ALL would end
    // the search, since an empty name means Russian.
    if (value != nullptr && *value != '\0') return LanguageOfLocaleName(value);
  }
  return Language::Russian;
}

// Takes one finished message with its values already put in. It has to match an entry from the
// first byte to the last, leading spaces included, which is why the indented report lines are
// listed with their indent. The result is a string of its own and does not depend on the
// argument's lifetime.
std::string Translate(std::string_view message, Language language) {
  // Russian is the language of the patterns themselves, so there is nothing to look up and the
  // table is not scanned.
  if (language == Language::Russian) return std::string(message);
  std::optional<std::string> english = English(message, 0);
  // The fallback serves texts that are English from the start, such as "I/O error 1013", and
  // equally a Russian wording the table does not hold, which is then shown in Russian instead of
  // being lost.
  return english ? *english : std::string(message);
}

// An entry describes a single line, while Translate matches its argument as a whole, so a report
// of several lines has to be split first. Each line is looked up by itself: one without an entry
// stays as it is and does not affect its neighbours.
std::string TranslateLines(std::string_view text, Language language) {
  if (language == Language::Russian) return std::string(text);
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // For a last line without a newline end is npos, and substr then takes all that remains. The
    // newline itself is kept out of the lookup, because the patterns do not contain it.
    out += Translate(text.substr(0, end), language);
    // Must come before the cut below: npos + 1 wraps round to 0, so remove_prefix would take
    // nothing away and the loop would go on adding the last line for ever.
    if (end == std::string_view::npos) break;
    // A newline is written only where one was read, so the text keeps its exact number of lines.
    // "a\nb" gets one between the two, and "a\n" leaves nothing after its newline, which ends the
    // loop without an extra line. An empty line matches no entry and comes out empty.
    out += '\n';
    text.remove_prefix(end + 1);
  }
  return out;
}

// A view of the static table in its own order, not a copy, so it stays valid for the whole run.
// The entries are the raw patterns with their {} unfilled.
std::span<const MessageEntry> MessageTable() { return kMessages; }

}  // namespace zelmar
