<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Zelmar</name>
    <message>
        <source>Подбор системы катушек</source>
        <translation>Coil system design</translation>
    </message>
    <message>
        <source>Число катушек n (1..100)</source>
        <translation>Number of coils n (1..100)</translation>
    </message>
    <message>
        <source>Сторона катушки a (вдоль X), м</source>
        <translation>Coil side a (along X), m</translation>
    </message>
    <message>
        <source>Сторона катушки b (вдоль Y), м</source>
        <translation>Coil side b (along Y), m</translation>
    </message>
    <message>
        <source>Цель подбора</source>
        <translation>Design goal</translation>
    </message>
    <message>
        <source>Положения</source>
        <translation>Positions</translation>
    </message>
    <message>
        <source>Положения и токи</source>
        <translation>Positions and currents</translation>
    </message>
    <message>
        <source>Свободные параметры</source>
        <translation>Free parameters</translation>
    </message>
    <message>
        <source>Симметричная относительно z = 0</source>
        <translation>Symmetric about z = 0</translation>
    </message>
    <message>
        <source>Параллелепипед</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Шар</source>
        <translation>Sphere</translation>
    </message>
    <message>
        <source>Форма области</source>
        <translation>Region shape</translation>
    </message>
    <message>
        <source>Полуразмер области по X (радиус шара), м</source>
        <translation>Region half size along X (sphere radius), m</translation>
    </message>
    <message>
        <source>Полуразмер области по Y, м</source>
        <translation>Region half size along Y, m</translation>
    </message>
    <message>
        <source>Полуразмер области по Z, м</source>
        <translation>Region half size along Z, m</translation>
    </message>
    <message>
        <source>Допуск |B - B0|/|B0|, %</source>
        <translation>Tolerance |B - B0|/|B0|, %</translation>
    </message>
    <message>
        <source>Наименьший зазор между катушками, м</source>
        <translation>Least gap between coils, m</translation>
    </message>
    <message>
        <source>Наибольшая длина системы, м</source>
        <translation>Greatest length of the system, m</translation>
    </message>
    <message>
        <source>Число витков катушки N</source>
        <translation>Turns per coil N</translation>
    </message>
    <message>
        <source>Ток через катушку I, А</source>
        <translation>Current through a coil I, A</translation>
    </message>
    <message>
        <source>Округлять число витков до целого</source>
        <translation>Round the turns to whole numbers</translation>
    </message>
    <message>
        <source>Диаметр провода D, мм</source>
        <translation>Wire diameter D, mm</translation>
    </message>
    <message>
        <source>Удельное сопротивление провода Roe, Ом*м</source>
        <translation>Wire resistivity Roe, Ohm*m</translation>
    </message>
    <message>
        <source>Подобрать</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Подбор длится не дольше 60 с; «Отмена» останавливает его и показывает лучшую найденную систему</source>
        <translation>A design takes at most 60 s; “Cancel” stops it and shows the best system found</translation>
    </message>
    <message>
        <source>Задайте входные данные и нажмите «Подобрать»</source>
        <translation>Enter the input data and press “Design”</translation>
    </message>
    <message>
        <source>Результат подбора:</source>
        <translation>Design result:</translation>
    </message>
    <message>
        <source>Bz вдоль оси Z (x = 0, y = 0)</source>
        <translation>Bz along the Z axis (x = 0, y = 0)</translation>
    </message>
    <message>
        <source>Идет подбор ...</source>
        <translation>Designing ...</translation>
    </message>
    <message>
        <source>Подбор прерывается ...</source>
        <translation>Stopping the design ...</translation>
    </message>
    <message>
        <source>Подбор прерван</source>
        <translation>Design cancelled</translation>
    </message>
    <message>
        <source>Подбор прерван: показана лучшая найденная система. </source>
        <translation>Design cancelled: the best system found is shown. </translation>
    </message>
    <message>
        <source>Время подбора истекло: показана лучшая найденная система. </source>
        <translation>Design time is up: the best system found is shown. </translation>
    </message>
    <message>
        <source>«Применить» заносит катушки в таблицу и задает область расчета.</source>
        <translation>“Apply” puts the coils into the table and sets the calculation range.</translation>
    </message>
    <message>
        <source>Допуск не достигнут: наибольшее отклонение </source>
        <translation>Tolerance not reached: largest deviation </translation>
    </message>
    <message>
        <source>z, м</source>
        <translation>z, m</translation>
    </message>
    <message>
        <source>Bz, Тл</source>
        <translation>Bz, T</translation>
    </message>
    <message>
        <source>Bz, Гс</source>
        <translation>Bz, G</translation>
    </message>
    <message>
        <source>Программа расчета системы n соосных прямоугольных катушек Zelmar V1.0</source>
        <translation>Zelmar V1.0: the field of a system of n coaxial rectangular coils</translation>
    </message>
    <message>
        <source>VTKHDF для ParaView, h5py, MATLAB (*.hdf *.vtkhdf *.h5)</source>
        <translation>VTKHDF for ParaView, h5py, MATLAB (*.hdf *.vtkhdf *.h5)</translation>
    </message>
    <message>
        <source>CSV UTF-8 для pandas, numpy, таблиц (*.csv)</source>
        <translation>CSV UTF-8 for pandas, numpy, spreadsheets (*.csv)</translation>
    </message>
    <message>
        <source>Экспорт всех точек сетки</source>
        <translation>Export of all grid points</translation>
    </message>
    <message>
        <source>Текстовые файлы csv (*.csv)</source>
        <translation>Text files csv (*.csv)</translation>
    </message>
    <message>
        <source>Текстовые файлы csv с точкой (*.csv)</source>
        <translation>Text files csv with point (*.csv)</translation>
    </message>
    <message>
        <source>Текстовые файлы csv с запятой (*.csv)</source>
        <translation>Text files csv with comma (*.csv)</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Особый файл</source>
        <translation>Special file</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Файл %1</source>
        <translation>File %1</translation>
    </message>
    <message>
        <source>Индуктивность и силы</source>
        <translation>Inductance and forces</translation>
    </message>
    <message>
        <source>Нажмите «Обновить»</source>
        <translation>Press “Update”</translation>
    </message>
    <message>
        <source>Матрица индуктивностей M(i,j), Гн</source>
        <translation>Inductance matrix M(i,j), H</translation>
    </message>
    <message>
        <source>M(i,i) — индуктивность катушки i, M(i,j) — взаимная индуктивность катушек i и j (с учетом N(i)·N(j)); Ctrl+C копирует выделенные ячейки</source>
        <translation>M(i,i) is the inductance of coil i, M(i,j) the mutual inductance of coils i and j (N(i)·N(j) included); Ctrl+C copies the selected cells</translation>
    </message>
    <message>
        <source>На диагонали — индуктивности катушек, вне ее — взаимные индуктивности</source>
        <translation>On the diagonal the coils&apos; inductances, off it the mutual inductances</translation>
    </message>
    <message>
        <source>Осевые силы Fz, Н (сила на катушку от всех остальных)</source>
        <translation>Axial forces Fz, N (force on a coil from all the others)</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:%1&quot;&gt;&amp;#9632;&lt;/span&gt; Fz &amp;gt; 0: вдоль оси +z (вправо)&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;span style=&quot;color:%2&quot;&gt;&amp;#9632;&lt;/span&gt; Fz &amp;lt; 0: против оси, к −z (влево)</source>
        <translation>&lt;span style=&quot;color:%1&quot;&gt;&amp;#9632;&lt;/span&gt; Fz &amp;gt; 0: along +z (right)&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;span style=&quot;color:%2&quot;&gt;&amp;#9632;&lt;/span&gt; Fz &amp;lt; 0: against the axis, to −z (left)</translation>
    </message>
    <message>
        <source>Силы между катушками попарно равны и противоположны: сумма равна нулю с точностью до округлений</source>
        <translation>The forces between coils are equal and opposite in pairs: their sum is zero to rounding</translation>
    </message>
    <message>
        <source>Наибольшая по модулю сила через зазор между соседними катушками, притяжение (больше 0) или отталкивание (меньше 0)</source>
        <translation>The largest force by magnitude across a gap between neighbouring coils, attraction (above 0) or repulsion (below 0)</translation>
    </message>
    <message>
        <source>Наибольшая нагрузка через зазор, Н</source>
        <translation>Largest load across a gap, N</translation>
    </message>
    <message>
        <source>Сумма осевых сил, Н</source>
        <translation>Sum of axial forces, N</translation>
    </message>
    <message>
        <source>Входные данные:</source>
        <translation>Input data:</translation>
    </message>
    <message>
        <source>Частота тока; 0 — постоянный ток</source>
        <translation>Frequency of the current; 0 for direct current</translation>
    </message>
    <message>
        <source>Размер сечения обмотки в плоскости катушки, поперек провода; пусто — квадратный пучок витков</source>
        <translation>Size of the winding&apos;s cross-section in the coil&apos;s plane, across the wire; empty: a square bundle of turns</translation>
    </message>
    <message>
        <source>Размер сечения обмотки вдоль оси Z; пусто — квадратный пучок витков</source>
        <translation>Size of the winding&apos;s cross-section along the Z axis; empty: a square bundle of turns</translation>
    </message>
    <message>
        <source>Частота f, Гц</source>
        <translation>Frequency f, Hz</translation>
    </message>
    <message>
        <source>Ширина обмотки, мм</source>
        <translation>Winding width, mm</translation>
    </message>
    <message>
        <source>Высота обмотки, мм</source>
        <translation>Winding height, mm</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Рассчитать заново для таблицы катушек главного окна и введенных данных</source>
        <translation>Calculate again for the main window&apos;s coil table and the data entered</translation>
    </message>
    <message>
        <source>Катушки, включенные последовательно:</source>
        <translation>Coils connected in series:</translation>
    </message>
    <message>
        <source>Один ток через все катушки; направление тока в каждой катушке — по знаку I</source>
        <translation>One current through all coils; each coil&apos;s current sense by the sign of I</translation>
    </message>
    <message>
        <source>W = ½·ΣM(i,j)·I(i)·I(j) при токах таблицы</source>
        <translation>W = ½·ΣM(i,j)·I(i)·I(j) at the table&apos;s currents</translation>
    </message>
    <message>
        <source>Токи катушек различны: взят наибольший |I|</source>
        <translation>The coils&apos; currents differ: the largest |I| is taken</translation>
    </message>
    <message>
        <source>Индуктивность L, Гн</source>
        <translation>Inductance L, H</translation>
    </message>
    <message>
        <source>Сопротивление R, Ом</source>
        <translation>Resistance R, Ohm</translation>
    </message>
    <message>
        <source>Постоянная времени τ = L/R, с</source>
        <translation>Time constant τ = L/R, s</translation>
    </message>
    <message>
        <source>Ток I, А</source>
        <translation>Current I, A</translation>
    </message>
    <message>
        <source>Энергия поля W, Дж</source>
        <translation>Field energy W, J</translation>
    </message>
    <message>
        <source>Реактивное сопротивление ωL, Ом</source>
        <translation>Reactance ωL, Ohm</translation>
    </message>
    <message>
        <source>Полное сопротивление |Z|, Ом</source>
        <translation>Impedance |Z|, Ohm</translation>
    </message>
    <message>
        <source>Напряжение |Z|·I, В</source>
        <translation>Voltage |Z|·I, V</translation>
    </message>
    <message>
        <source>Введите частоту f, Гц: число не меньше 0</source>
        <translation>Enter the frequency f, Hz: a number not below 0</translation>
    </message>
    <message>
        <source>Введите и ширину, и высоту обмотки или оставьте оба поля пустыми</source>
        <translation>Enter both the width and the height of the winding, or leave both empty</translation>
    </message>
    <message>
        <source>Введите ширину обмотки, мм: число больше 0</source>
        <translation>Enter the winding width, mm: a number above 0</translation>
    </message>
    <message>
        <source>Введите высоту обмотки, мм: число больше 0</source>
        <translation>Enter the winding height, mm: a number above 0</translation>
    </message>
    <message>
        <source>Сечение обмотки каждой катушки: %1 × %2 мм (ширина × высота)</source>
        <translation>Winding cross-section of each coil: %1 × %2 mm (width × height)</translation>
    </message>
    <message>
        <source>Поля пусты: сечение обмотки каждой катушки — квадратный пучок витков со стороной √N·D (N витков провода диаметром D)</source>
        <translation>Fields empty: the winding of each coil is a square bundle of turns of side √N·D (N turns of wire of diameter D)</translation>
    </message>
    <message>
        <source>Наибольшая нагрузка через зазор: катушки %1 и %2, %3, Н</source>
        <translation>Largest load across a gap: coils %1 and %2, %3, N</translation>
    </message>
    <message>
        <source>Сила через зазор между соседними катушками — сила на все катушки ниже него, которую держит каркас: больше 0 — притяжение, меньше 0 — отталкивание</source>
        <translation>The force across a gap between neighbouring coils is the force on all the coils below it, held by the frame: above 0 attraction, below 0 repulsion</translation>
    </message>
    <message>
        <source>притяжение</source>
        <translation>attraction</translation>
    </message>
    <message>
        <source>отталкивание</source>
        <translation>repulsion</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>нет зазоров</source>
        <translation>no gaps</translation>
    </message>
    <message>
        <source>Катушек в таблице: %1. Частота %2 Гц. После изменения таблицы катушек или полей нажмите «Обновить».</source>
        <translation>Coils in the table: %1. Frequency %2 Hz. After changing the coil table or the fields, press “Update”.</translation>
    </message>
    <message>
        <source>Таблица катушек изменилась: показаны данные прежней таблицы. Нажмите «Обновить».</source>
        <translation>The coil table has changed: the figures of the former table are shown. Press “Update”.</translation>
    </message>
    <message>
        <source>Таблица катушек изменилась. Нажмите «Обновить».</source>
        <translation>The coil table has changed. Press “Update”.</translation>
    </message>
    <message>
        <source>Справочная информация</source>
        <translation>Reference information</translation>
    </message>
    <message>
        <source>Программа Zelmar v1.0</source>
        <translation>Zelmar v1.0</translation>
    </message>
    <message>
        <source>Расчет магнитного поля осесимметричной системы</source>
        <translation>Calculates the magnetic field of an axisymmetric system</translation>
    </message>
    <message>
        <source>n прямоугольных катушек в приближении тонкого витка.</source>
        <translation>of n rectangular coils in the thin-turn approximation.</translation>
    </message>
    <message>
        <source>Ввод (вывод) конструктивных данных из файла (в файл)</source>
        <translation>Coil data read from (written to) a file</translation>
    </message>
    <message>
        <source>Ввод (вывод) диапазона расчета из файла (в файл)</source>
        <translation>Calculation range read from (written to) a file</translation>
    </message>
    <message>
        <source>Вывод рассчитанных значений магн. индукции в файл</source>
        <translation>Calculated magnetic induction written to a file</translation>
    </message>
    <message>
        <source>Оперативный ввод для системы одинаковых катушек</source>
        <translation>Quick input of a system of identical coils</translation>
    </message>
    <message>
        <source>Контактная информация:</source>
        <translation>Contact information:</translation>
    </message>
    <message>
        <source>Zelmar V1.0: программа с открытыми</source>
        <translation>Zelmar V1.0: an open source</translation>
    </message>
    <message>
        <source>исходными текстами.</source>
        <translation>program.</translation>
    </message>
    <message>
        <source>Описание, примеры и исходные тексты</source>
        <translation>Its description, examples and sources</translation>
    </message>
    <message>
        <source>находятся в хранилище проекта.</source>
        <translation>are in the project&apos;s repository.</translation>
    </message>
    <message>
        <source>Сообщения об ошибках и предложения</source>
        <translation>Send error reports and suggestions</translation>
    </message>
    <message>
        <source>направляйте через список задач проекта.</source>
        <translation>through the project&apos;s issue list.</translation>
    </message>
    <message>
        <source>Номер катушки INDEX = i</source>
        <translation>Coil number INDEX = i</translation>
    </message>
    <message>
        <source>Сдвиг i-й катушки по оси Z от начала координат dz, м</source>
        <translation>Shift of coil i along Z from the origin dz, m</translation>
    </message>
    <message>
        <source>Длина i-й катушки (вдоль оси X) a, м</source>
        <translation>Length of coil i (along X) a, m</translation>
    </message>
    <message>
        <source>Ширина i-й катушки (вдоль оси Y) b, м</source>
        <translation>Width of coil i (along Y) b, m</translation>
    </message>
    <message>
        <source>Число витков i-й катушки N</source>
        <translation>Turns of coil i N</translation>
    </message>
    <message>
        <source>Ток через i-ю катушку I, А</source>
        <translation>Current through coil i I, A</translation>
    </message>
    <message>
        <source>Диаметр провода i-й катушки D, мм</source>
        <translation>Wire diameter of coil i D, mm</translation>
    </message>
    <message>
        <source>Сопротивление i-й катушки R, Ом</source>
        <translation>Resistance of coil i R, Ohm</translation>
    </message>
    <message>
        <source>Напряжение на i-катушке U, В</source>
        <translation>Voltage across coil i U, V</translation>
    </message>
    <message>
        <source>Диапазон расчета магнитной индукции по координатам:</source>
        <translation>Calculation range of the magnetic induction:</translation>
    </message>
    <message>
        <source>Начальное значение по оси абсцисс Xmin, м</source>
        <translation>Start value along the abscissa Xmin, m</translation>
    </message>
    <message>
        <source>Конечное значение по оси абсцисс Xmax, м</source>
        <translation>End value along the abscissa Xmax, m</translation>
    </message>
    <message>
        <source>Шаг по оси абсцисс StepX, м</source>
        <translation>Step along the abscissa StepX, m</translation>
    </message>
    <message>
        <source>Начальное значение по оси ординат Ymin, м</source>
        <translation>Start value along the ordinate Ymin, m</translation>
    </message>
    <message>
        <source>Конечное значение по оси ординат Ymax, м</source>
        <translation>End value along the ordinate Ymax, m</translation>
    </message>
    <message>
        <source>Шаг по оси ординат StepY, м</source>
        <translation>Step along the ordinate StepY, m</translation>
    </message>
    <message>
        <source>Начальное значение по оси апликат Zmin, м</source>
        <translation>Start value along the applicate Zmin, m</translation>
    </message>
    <message>
        <source>Конечное значение по оси апликат Zmax, м</source>
        <translation>End value along the applicate Zmax, m</translation>
    </message>
    <message>
        <source>Шаг по оси апликат StepZ, м</source>
        <translation>Step along the applicate StepZ, m</translation>
    </message>
    <message>
        <source>Формат файлов:</source>
        <translation>File formats (headers as written):</translation>
    </message>
    <message>
        <source>Файл входных данных Name.csv</source>
        <translation>Coil data file Name.csv</translation>
    </message>
    <message>
        <source>Первая текстовая строка - заголовок:</source>
        <translation>First text line, the header:</translation>
    </message>
    <message>
        <source>dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В</source>
        <translation>dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В</translation>
    </message>
    <message>
        <source>Далее набор текстовых строк вида:</source>
        <translation>Then text lines of the form:</translation>
    </message>
    <message>
        <source>количество строк равно количеству катушек в системе</source>
        <translation>as many lines as there are coils in the system</translation>
    </message>
    <message>
        <source>Файл диапазона расчета Name_Range.csv</source>
        <translation>Calculation range file Name_Range.csv</translation>
    </message>
    <message>
        <source>Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;</source>
        <translation>Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;</translation>
    </message>
    <message>
        <source>Zmin, м;Zmax, м;StepZ, м</source>
        <translation>Zmin, м;Zmax, м;StepZ, м</translation>
    </message>
    <message>
        <source>Вторая текстовая строка вида:</source>
        <translation>Second text line of the form:</translation>
    </message>
    <message>
        <source>Файл расчетных значений Name_Results.csv</source>
        <translation>Results file Name_Results.csv</translation>
    </message>
    <message>
        <source>x, м;y, м;z, м;Bx(x,y,z), Гс(Тл); By(x,y,z), Гс(Тл);</source>
        <translation>x, м;y, м;z, м;Bx(x,y,z), Гс(Тл); By(x,y,z), Гс(Тл);</translation>
    </message>
    <message>
        <source>Bz(x,y,z), Гс(Тл);(B-Bc)/Bc, %;B(x,y,z), Гс(Тл);Fi, градусов</source>
        <translation>Bz(x,y,z), Гс(Тл);(B-Bc)/Bc, %;B(x,y,z), Гс(Тл);Fi, градусов</translation>
    </message>
    <message>
        <source>x; y; z; Bx(x,y,z); By(x,y,z); Bz(x,y,z); Отклонение; B(x,y,z); Fi</source>
        <translation>x; y; z; Bx(x,y,z); By(x,y,z); Bz(x,y,z); Deviation; B(x,y,z); Fi</translation>
    </message>
    <message>
        <source>количество строк равно количеству расчетных точек</source>
        <translation>as many lines as there are calculation points</translation>
    </message>
    <message>
        <source>Расчетные значения:</source>
        <translation>Calculated values:</translation>
    </message>
    <message>
        <source>Абсцисса точки расчета магнитной индукции x, м</source>
        <translation>Abscissa of the calculation point x, m</translation>
    </message>
    <message>
        <source>Ордината точки расчета магнитной индукции y, м</source>
        <translation>Ordinate of the calculation point y, m</translation>
    </message>
    <message>
        <source>Апликата точки расчета магнитной индукции z, м</source>
        <translation>Applicate of the calculation point z, m</translation>
    </message>
    <message>
        <source>x-компонента магнитной индукции Bx(x,y,z), Гс (Тл)</source>
        <translation>x component of the induction Bx(x,y,z), G (T)</translation>
    </message>
    <message>
        <source>y-компонента магнитной индукции By(x,y,z), Гс (Тл)</source>
        <translation>y component of the induction By(x,y,z), G (T)</translation>
    </message>
    <message>
        <source>z-компонента магнитной индукции Bz(x,y,z), Гс (Тл)</source>
        <translation>z component of the induction Bz(x,y,z), G (T)</translation>
    </message>
    <message>
        <source>Отклонение модуля магнитной индукции в точке (x,y,z)</source>
        <translation>Deviation of the induction modulus at point (x,y,z)</translation>
    </message>
    <message>
        <source>от его среднего значения в области расчета, %</source>
        <translation>from its mean over the calculation range, %</translation>
    </message>
    <message>
        <source>Модуль магнитной индукции в точке (x,y,z) B(x,y,z), Гс (Тл)</source>
        <translation>Induction modulus at point (x,y,z) B(x,y,z), G (T)</translation>
    </message>
    <message>
        <source>Угол между вектором магнитной индукции в точке (x,y,z)</source>
        <translation>Angle between the induction vector at (x,y,z)</translation>
    </message>
    <message>
        <source>и осью Z Fi, градусов</source>
        <translation>and the Z axis Fi, degrees</translation>
    </message>
    <message>
        <source>Среднее значение модуля магнитной индукции</source>
        <translation>Mean of the induction modulus</translation>
    </message>
    <message>
        <source>в зоне расчета Bcp, Гс (Тл)</source>
        <translation>over the calculation range Bcp, G (T)</translation>
    </message>
    <message>
        <source>Потребляемая системой мощность P, Вт</source>
        <translation>Power drawn by the system P, W</translation>
    </message>
    <message>
        <source>Справочные данные:</source>
        <translation>Reference data:</translation>
    </message>
    <message>
        <source>1 Тл = 10000 Гс (магнитная индукция в СИ и СГС)</source>
        <translation>1 T = 10000 G (induction in SI and CGS)</translation>
    </message>
    <message>
        <source>Гн/м (магнитная постоянная)</source>
        <translation>H/m (magnetic constant)</translation>
    </message>
    <message>
        <source>Кнопки панели инструментов:</source>
        <translation>Tool bar buttons:</translation>
    </message>
    <message>
        <source>«Графики» — карта поля в плоскости сетки,</source>
        <translation>“Plots”: field map in a grid plane,</translation>
    </message>
    <message>
        <source>профиль вдоль линии сетки, однородность поля</source>
        <translation>profile along a grid line, uniformity</translation>
    </message>
    <message>
        <source>«Подбор системы» — положения и токи катушек</source>
        <translation>“System design”: positions and currents</translation>
    </message>
    <message>
        <source>для однородного поля в заданной области</source>
        <translation>of coils for a uniform field in a region</translation>
    </message>
    <message>
        <source>«Экспорт» — все точки сетки в файл VTKHDF</source>
        <translation>“Export”: all grid points to a VTKHDF</translation>
    </message>
    <message>
        <source>(ParaView) или CSV</source>
        <translation>(ParaView) or CSV file</translation>
    </message>
    <message>
        <source>«Индуктивность» — индуктивности катушек,</source>
        <translation>“Inductance”: the coils&apos; inductances,</translation>
    </message>
    <message>
        <source>последовательная цепь и силы между</source>
        <translation>series circuit and forces between</translation>
    </message>
    <message>
        <source>катушками</source>
        <translation>the coils</translation>
    </message>
    <message>
        <source>Ввод входных данных для n одинаковых катушек</source>
        <translation>Input of n identical coils</translation>
    </message>
    <message>
        <source>Общее число катушек n</source>
        <translation>Total number of coils n</translation>
    </message>
    <message>
        <source>Расстояние между катушками по оси Z, м</source>
        <translation>Distance between coils along Z, m</translation>
    </message>
    <message>
        <source>Длина катушки a, м</source>
        <translation>Coil length a, m</translation>
    </message>
    <message>
        <source>Ширина катушки b, м</source>
        <translation>Coil width b, m</translation>
    </message>
    <message>
        <source>Ввод-Выход</source>
        <translation>Fill in</translation>
    </message>
    <message>
        <source>(B-Bc)/Bc — отклонение от среднего, %</source>
        <translation>(B-Bc)/Bc: deviation from the mean, %</translation>
    </message>
    <message>
        <source>(B-B0)/B0 — отклонение от поля в центре, %</source>
        <translation>(B-B0)/B0: deviation from the centre field, %</translation>
    </message>
    <message>
        <source>Щелчок по карте показывает профиль через выбранную точку</source>
        <translation>A click on the map shows the profile through that point</translation>
    </message>
    <message>
        <source>Графики поля</source>
        <translation>Field plots</translation>
    </message>
    <message>
        <source>Карта</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Профиль</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>B — модуль индукции</source>
        <translation>B: induction modulus</translation>
    </message>
    <message>
        <source>Bx — составляющая по оси X</source>
        <translation>Bx: component along X</translation>
    </message>
    <message>
        <source>By — составляющая по оси Y</source>
        <translation>By: component along Y</translation>
    </message>
    <message>
        <source>Bz — составляющая по оси Z</source>
        <translation>Bz: component along Z</translation>
    </message>
    <message>
        <source>Fi — угол между полем и осью Z, градусов</source>
        <translation>Fi: angle between the field and Z, degrees</translation>
    </message>
    <message>
        <source>Величина:</source>
        <translation>Quantity:</translation>
    </message>
    <message>
        <source>Плоскость:</source>
        <translation>Plane:</translation>
    </message>
    <message>
        <source>все значения плоскости</source>
        <translation>all values of the plane</translation>
    </message>
    <message>
        <source>центральные 98 % значений</source>
        <translation>central 98 % of values</translation>
    </message>
    <message>
        <source>задать:</source>
        <translation>set:</translation>
    </message>
    <message>
        <source>Центральные 98 %: несколько значений у проводов не растягивают шкалу, и область однородного поля видна</source>
        <translation>Central 98 %: a few values next to the wires do not stretch the scale, and the uniform region shows</translation>
    </message>
    <message>
        <source>Bc — среднее по сетке</source>
        <translation>Bc: mean over the grid</translation>
    </message>
    <message>
        <source>B0 — в центре системы</source>
        <translation>B0: at the system&apos;s centre</translation>
    </message>
    <message>
        <source>Поле, от которого отсчитываются (B-B0)/B0, линии 0,1 %, 1 %, 5 % и доли точек: Bc — среднее по всем точкам сетки, B0 — в узле сетки, ближайшем к центру системы катушек</source>
        <translation>The field that (B-B0)/B0, the 0.1 %, 1 %, 5 % lines and the shares are taken against: Bc, the mean over all grid points; B0, at the grid point nearest the coil system&apos;s centre</translation>
    </message>
    <message>
        <source>Линии 0,1 %, 1 %, 5 %</source>
        <translation>Lines 0.1 %, 1 %, 5 %</translation>
    </message>
    <message>
        <source>Для карт B и отклонения: границы областей, где поле отличается от опорного не более чем на 0,1 %, 1 % и 5 %</source>
        <translation>For maps of B and of the deviation: the borders of the regions where the field differs from the reference by at most 0.1 %, 1 % and 5 %</translation>
    </message>
    <message>
        <source>Шкала цвета:</source>
        <translation>Colour scale:</translation>
    </message>
    <message>
        <source>от</source>
        <translation>from</translation>
    </message>
    <message>
        <source>до</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Опорное поле:</source>
        <translation>Reference field:</translation>
    </message>
    <message>
        <source>Вдоль оси:</source>
        <translation>Along axis:</translation>
    </message>
    <message>
        <source>Однородность поля</source>
        <translation>Field uniformity</translation>
    </message>
    <message>
        <source>По всем точкам сетки; Bc — среднее значение модуля индукции B, B0 — B в узле сетки, ближайшем к центру системы катушек.</source>
        <translation>Over all grid points; Bc is the mean induction modulus B, B0 is B at the grid point nearest the coil system&apos;s centre.</translation>
    </message>
    <message>
        <source>Обозначения</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>Карта: значения в узлах сетки, между узлами — линейная интерполяция; серым — вне сетки.

Контуры катушек: в плоскости XY — катушки, лежащие в ней (с точностью до половины шага по z); в плоскостях XZ и YZ — провода, пересекающие плоскость: ⊙ — ток к наблюдателю, ⊗ — от наблюдателя.

Линии (для B и отклонения): |(B-Bc)/Bc| или, при опорном поле B0, |(B-B0)/B0| = 0,1 % (сплошная), 1 % (штрихи), 5 % (точки).

Щелчок по карте показывает профиль через выбранную точку.</source>
        <translation>Map: values at the grid points, linear interpolation between them; grey: outside the grid.

Coil outlines: in the XY plane, the coils lying in it (to half a z step); in the XZ and YZ planes, the wires crossing the plane: ⊙ current towards the viewer, ⊗ away from the viewer.

Lines (for B and the deviation): |(B-Bc)/Bc| or, with the reference field B0, |(B-B0)/B0| = 0.1 % (solid), 1 % (dashed), 5 % (dotted).

A click on the map shows the profile through that point.</translation>
    </message>
    <message>
        <source>Сохранить рисунок...</source>
        <translation>Save picture...</translation>
    </message>
    <message>
        <source>Сохранить показанный рисунок в файл PNG или SVG</source>
        <translation>Save the picture shown as a PNG or SVG file</translation>
    </message>
    <message>
        <source> м</source>
        <translation> m</translation>
    </message>
    <message>
        <source>Уровень </source>
        <translation>Level </translation>
    </message>
    <message>
        <source>Нет результатов расчета</source>
        <translation>No calculation results</translation>
    </message>
    <message>
        <source>Линия: </source>
        <translation>Line: </translation>
    </message>
    <message>
        <source>Индукция вдоль оси </source>
        <translation>Induction along the </translation>
    </message>
    <message>
        <source> при </source>
        <translation> axis at </translation>
    </message>
    <message>
        <source>, м</source>
        <translation>, m</translation>
    </message>
    <message>
        <source>Индукция, </source>
        <translation>Induction, </translation>
    </message>
    <message>
        <source>Не удалось записать файл </source>
        <translation>Could not write the file </translation>
    </message>
    <message>
        <source>Сохранить рисунок</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>Рисунок PNG (*.png);;Рисунок SVG (*.svg)</source>
        <translation>PNG picture (*.png);;SVG picture (*.svg)</translation>
    </message>
    <message>
        <source>Новый расчет</source>
        <translation>New calculation</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source> Сохранить файл </source>
        <translation> Save file </translation>
    </message>
    <message>
        <source>Сохранить файл</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Plots</translation>
    </message>
    <message>
        <source>Подбор системы</source>
        <translation>System design</translation>
    </message>
    <message>
        <source>Подбор системы катушек для однородного поля</source>
        <translation>Design of a coil system for a uniform field</translation>
    </message>
    <message>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Все точки сетки в файл VTKHDF (ParaView) или CSV</source>
        <translation>All grid points to a VTKHDF (ParaView) or CSV file</translation>
    </message>
    <message>
        <source>Индуктивность</source>
        <translation>Inductance</translation>
    </message>
    <message>
        <source>Индуктивность и силы: матрица индуктивностей, цепь катушек, энергия и осевые силы</source>
        <translation>Inductance and forces: inductance matrix, coil circuit, energy and axial forces</translation>
    </message>
    <message>
        <source>Диапазон расчета, м</source>
        <translation>Calculation range, m</translation>
    </message>
    <message>
        <source>Шаг, м</source>
        <translation>Step, m</translation>
    </message>
    <message>
        <source>Тл</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Гс</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Средняя индукция Bc, Гс</source>
        <translation>Mean induction Bc, G</translation>
    </message>
    <message>
        <source>Потребляемая мощность P, Вт</source>
        <translation>Power drawn P, W</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source> — плоскость </source>
        <translation> — plane </translation>
    </message>
    <message>
        <source>Опорное поле: Bc = %1, среднее по сетке</source>
        <translation>Reference field: Bc = %1, mean over the grid</translation>
    </message>
    <message>
        <source>Опорное поле: B0 = %1 в узле (%2) м, ближайшем к центру системы</source>
        <translation>Reference field: B0 = %1 at the grid point (%2) m nearest the system&apos;s centre</translation>
    </message>
    <message>
        <source>Zelmar: карта поля</source>
        <translation>Zelmar: field map</translation>
    </message>
    <message>
        <source>Идет экспорт ...</source>
        <translation>Exporting ...</translation>
    </message>
    <message>
        <source>Экспорт прерывается ...</source>
        <translation>Stopping the export ...</translation>
    </message>
    <message>
        <source>Идет расчет ...</source>
        <translation>Calculating ...</translation>
    </message>
    <message>
        <source>Расчет прерывается ...</source>
        <translation>Stopping the calculation ...</translation>
    </message>
    <message>
        <source>Проекты трехосной системы (*.toml)</source>
        <translation>Three-axis system projects (*.toml)</translation>
    </message>
    <message>
        <source>Проект трехосной системы, файлы csv с точкой (*.toml)</source>
        <translation>Three-axis system project, csv files with point (*.toml)</translation>
    </message>
    <message>
        <source>Проект трехосной системы, файлы csv с запятой (*.toml)</source>
        <translation>Three-axis system project, csv files with comma (*.toml)</translation>
    </message>
    <message>
        <source>Набор x</source>
        <translation>Set x</translation>
    </message>
    <message>
        <source>Набор y</source>
        <translation>Set y</translation>
    </message>
    <message>
        <source>Набор z</source>
        <translation>Set z</translation>
    </message>
    <message>
        <source>Набор x: ось катушек X (dz вдоль X, a вдоль Y, b вдоль Z)</source>
        <translation>Set x: coil axis X (dz along X, a along Y, b along Z)</translation>
    </message>
    <message>
        <source>Набор y: ось катушек Y (dz вдоль Y, a вдоль Z, b вдоль X)</source>
        <translation>Set y: coil axis Y (dz along Y, a along Z, b along X)</translation>
    </message>
    <message>
        <source>Набор z: ось катушек Z (dz вдоль Z, a вдоль X, b вдоль Y)</source>
        <translation>Set z: coil axis Z (dz along Z, a along X, b along Y)</translation>
    </message>
    <message>
        <source>Нет катушек: откройте проект или заполните таблицы наборов</source>
        <translation>No coils: open a project or fill in the sets&apos; tables</translation>
    </message>
    <message>
        <source>Трехосная система катушек</source>
        <translation>Three-axis coil system</translation>
    </message>
    <message>
        <source>Результаты расчета</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Поле и токи</source>
        <translation>Field and currents</translation>
    </message>
    <message>
        <source>Однородность</source>
        <translation>Uniformity</translation>
    </message>
    <message>
        <source>Катушки трех наборов в изометрии: набор x красный, y зеленый, z синий</source>
        <translation>The coils of the three sets in isometric view: set x red, y green, z blue</translation>
    </message>
    <message>
        <source>Вид системы</source>
        <translation>System view</translation>
    </message>
    <message>
        <source>Масштаб тока</source>
        <translation>Current scale</translation>
    </message>
    <message>
        <source>Множитель токов набора: в расчете ток каждой катушки равен масштабу, умноженному на I таблицы</source>
        <translation>Factor on the set&apos;s currents: the calculation takes each coil&apos;s current as the scale times the table&apos;s I</translation>
    </message>
    <message>
        <source>Диапазон расчета и шаг, м</source>
        <translation>Calculation range and step, m</translation>
    </message>
    <message>
        <source>Открыть проект...</source>
        <translation>Open project...</translation>
    </message>
    <message>
        <source>Файл проекта toml: файлы катушек трех наборов, файл диапазона и масштабы токов</source>
        <translation>A toml project file: the coil files of the three sets, the range file and the current scales</translation>
    </message>
    <message>
        <source>Сохранить проект...</source>
        <translation>Save project...</translation>
    </message>
    <message>
        <source>Записать файл проекта NAME.toml и рядом с ним NAME_X.csv, NAME_Y.csv, NAME_Z.csv и NAME_Range.csv</source>
        <translation>Write the project file NAME.toml and beside it NAME_X.csv, NAME_Y.csv, NAME_Z.csv and NAME_Range.csv</translation>
    </message>
    <message>
        <source>Суммарное поле трех наборов над сеткой с масштабами токов, однородность наборов</source>
        <translation>The total field of the three sets over the grid with the current scales, and the sets&apos; uniformity</translation>
    </message>
    <message>
        <source>Графики суммарного поля последнего расчета</source>
        <translation>Plots of the total field of the last calculation</translation>
    </message>
    <message>
        <source>Поле в центре системы (в начале координат)</source>
        <translation>Field at the system&apos;s centre (the origin)</translation>
    </message>
    <message>
        <source>Задать поле</source>
        <translation>Set a field</translation>
    </message>
    <message>
        <source>Компенсировать внешнее поле</source>
        <translation>Cancel an ambient field</translation>
    </message>
    <message>
        <source>Bx, Тл</source>
        <translation>Bx, T</translation>
    </message>
    <message>
        <source>By, Тл</source>
        <translation>By, T</translation>
    </message>
    <message>
        <source>Рассчитать токи</source>
        <translation>Compute currents</translation>
    </message>
    <message>
        <source>Масштабы токов трех наборов, при которых поле в центре равно заданному</source>
        <translation>The current scales of the three sets that give the field asked for at the centre</translation>
    </message>
    <message>
        <source>Перенести рассчитанные масштабы в поля масштабов наборов</source>
        <translation>Put the computed scales into the sets&apos; scale fields</translation>
    </message>
    <message>
        <source>Масштабы и токи наборов</source>
        <translation>Scales and currents of the sets</translation>
    </message>
    <message>
        <source>Ток катушки = масштаб × I таблицы; Ctrl+C копирует выделенные ячейки</source>
        <translation>A coil&apos;s current = scale × the table&apos;s I; Ctrl+C copies the selected cells</translation>
    </message>
    <message>
        <source>Поле наборов в центре (Bx; By; Bz), Тл</source>
        <translation>Field of the sets at the centre (Bx; By; Bz), T</translation>
    </message>
    <message>
        <source>Матрица связи, Тл: поле в центре от каждого набора при токах его таблицы</source>
        <translation>Coupling matrix, T: the field at the centre of each set at its table&apos;s currents</translation>
    </message>
    <message>
        <source>Столбец — набор, строка — компонента поля; Ctrl+C копирует выделенные ячейки</source>
        <translation>Column: the set; row: the field component; Ctrl+C copies the selected cells</translation>
    </message>
    <message>
        <source>Остаточное поле |B + Bвнеш| над сеткой</source>
        <translation>Residual field |B + Bambient| over the grid</translation>
    </message>
    <message>
        <source>Наибольшее, Тл</source>
        <translation>Largest, T</translation>
    </message>
    <message>
        <source>В точке (x; y; z), м</source>
        <translation>At the point (x; y; z), m</translation>
    </message>
    <message>
        <source>Среднее, Тл</source>
        <translation>Mean, T</translation>
    </message>
    <message>
        <source>В центре (Bx; By; Bz), Тл</source>
        <translation>At the centre (Bx; By; Bz), T</translation>
    </message>
    <message>
        <source>Ctrl+C копирует выделенные ячейки</source>
        <translation>Ctrl+C copies the selected cells</translation>
    </message>
    <message>
        <source>Неоднородность — наибольшее |B − B0| / |B0| над сеткой, где B0 — поле в центре системы. Каждый набор отдельно — при токах его таблицы; все наборы вместе — с масштабами токов последнего расчета.</source>
        <translation>Non-uniformity: the largest |B − B0| / |B0| over the grid, B0 being the field at the system&apos;s centre. Each set alone at its table&apos;s currents; all sets together with the current scales of the last calculation.</translation>
    </message>
    <message>
        <source>Введите масштаб тока набора %1: число</source>
        <translation>Enter the current scale of set %1: a number</translation>
    </message>
    <message>
        <source>Нажмите «Рассчитать токи»</source>
        <translation>Press “Compute currents”</translation>
    </message>
    <message>
        <source>Масштаб</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Токи катушек I, А</source>
        <translation>Coil currents I, A</translation>
    </message>
    <message>
        <source>нет катушек</source>
        <translation>no coils</translation>
    </message>
    <message>
        <source>|B0|, Тл</source>
        <translation>|B0|, T</translation>
    </message>
    <message>
        <source>B0 (Bx; By; Bz), Тл</source>
        <translation>B0 (Bx; By; Bz), T</translation>
    </message>
    <message>
        <source>Неоднородность, %</source>
        <translation>Non-uniformity, %</translation>
    </message>
    <message>
        <source>Наибольшая в точке (x; y; z), м</source>
        <translation>Largest at the point (x; y; z), m</translation>
    </message>
    <message>
        <source>Все наборы</source>
        <translation>All sets</translation>
    </message>
    <message>
        <source>нет поля в центре</source>
        <translation>no field at the centre</translation>
    </message>
    <message>
        <source>Внешнее поле, которое нужно компенсировать: токи наборов создадут в центре поле, обратное ему</source>
        <translation>The ambient field to cancel: the sets&apos; currents give the opposite field at the centre</translation>
    </message>
    <message>
        <source>Поле, которое наборы должны создать в центре</source>
        <translation>The field the sets are to give at the centre</translation>
    </message>
    <message>
        <source>Сумма поля наборов при рассчитанных токах и внешнего поля во всех точках сетки</source>
        <translation>The sum of the sets&apos; field at the computed currents and the ambient field at every grid point</translation>
    </message>
    <message>
        <source>Рассчитывается при компенсации внешнего поля</source>
        <translation>Computed when an ambient field is cancelled</translation>
    </message>
    <message>
        <source>Открыт проект %1</source>
        <translation>Project %1 opened</translation>
    </message>
    <message>
        <source>Проект сохранен: %1</source>
        <translation>Project saved: %1</translation>
    </message>
    <message>
        <source>Введите %1, Тл: число</source>
        <translation>Enter %1, T: a number</translation>
    </message>
    <message>
        <source>Токи рассчитаны. «Применить» переносит масштабы в поля наборов; затем нажмите «Расчет».</source>
        <translation>Currents computed. “Apply” puts the scales into the sets&apos; fields; then press “Calculate”.</translation>
    </message>
    <message>
        <source>Масштабы перенесены в поля наборов. Нажмите «Расчет».</source>
        <translation>The scales are in the sets&apos; fields. Press “Calculate”.</translation>
    </message>
    <message>
        <source>Трехосная система</source>
        <translation>Three-axis system</translation>
    </message>
    <message>
        <source>Трехосная система: три набора катушек под прямым углом, токи для заданного поля и компенсация внешнего поля</source>
        <translation>Three-axis system: three coil sets at right angles, currents for a given field and cancelling of an ambient field</translation>
    </message>
    <message>
        <source>«Трехосная система» — три набора катушек</source>
        <translation>“Three-axis system”: three coil sets</translation>
    </message>
    <message>
        <source>под прямым углом: суммарное поле, токи для</source>
        <translation>at right angles: their total field, the currents</translation>
    </message>
    <message>
        <source>заданного поля, компенсация внешнего поля</source>
        <translation>for a given field, cancelling an ambient one</translation>
    </message>
    <message>
        <source>Подбор клетки из трех наборов катушек</source>
        <translation>Design of a cage of three coil sets</translation>
    </message>
    <message>
        <source>Сторона внешнего набора A, м</source>
        <translation>Side of the outer set A, m</translation>
    </message>
    <message>
        <source>Порядок наборов (снаружи внутрь)</source>
        <translation>Order of the sets (outside in)</translation>
    </message>
    <message>
        <source>Зазор между наборами, м</source>
        <translation>Clearance between the sets, m</translation>
    </message>
    <message>
        <source>Наименьшее расстояние от проводов набора до проводов набора вокруг него; пусто: A/100</source>
        <translation>The least distance from a set&apos;s wires to the wires of the set around it; empty: A/100</translation>
    </message>
    <message>
        <source>Подбор клетки длится не дольше 60 с; «Отмена» прерывает его</source>
        <translation>A cage design takes at most 60 s; “Cancel” stops it</translation>
    </message>
    <message>
        <source>Дождитесь конца расчета в окне «Трехосная система»</source>
        <translation>Wait for the calculation in the “Three-axis system” window to end</translation>
    </message>
    <message>
        <source>«Применить» заносит наборы в таблицы трехосной системы и задает область расчета.</source>
        <translation>“Apply” puts the sets into the three-axis system&apos;s tables and sets the calculation range.</translation>
    </message>
    <message>
        <source>Подбор закончен. </source>
        <translation>Design finished. </translation>
    </message>
    <message>
        <source>Подобрать клетку...</source>
        <translation>Design a cage...</translation>
    </message>
    <message>
        <source>Подбор трех вложенных наборов квадратных катушек с однородным полем в общей области</source>
        <translation>Design of three nested sets of square coils with a uniform field over a common region</translation>
    </message>
    <message>
        <source>Подобранная клетка занесена в таблицы наборов</source>
        <translation>The designed cage is in the sets&apos; tables</translation>
    </message>
    <message>
        <source>Если не сохранить, изменения будут потеряны.</source>
        <translation>If you do not save them, the changes will be lost.</translation>
    </message>
    <message>
        <source>Эти файлы уже есть и будут заменены:</source>
        <translation>These files exist already and will be replaced:</translation>
    </message>
    <message>
        <source>Заменить их?</source>
        <translation>Replace them?</translation>
    </message>
    <message>
        <source>Таблица катушек или диапазон расчета изменены. Сохранить изменения?</source>
        <translation>The coil table or the calculation range has changed. Save the changes?</translation>
    </message>
    <message>
        <source>Сохранено: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>Таблицы наборов трехосной системы, масштабы или диапазон расчета изменены. Сохранить проект?</source>
        <translation>The three-axis system&apos;s set tables, scales or calculation range have changed. Save the project?</translation>
    </message>
    <message>
        <source>Готов: в таблице %1 точек из %2; вся сетка — «Экспорт»</source>
        <translation>Ready: the table shows %1 points of %2; the whole grid: «Export»</translation>
    </message>
    <message>
        <source>Строки после %1-й не вставлены: в таблице %1 строк (не вставлено строк: %2)</source>
        <translation>Rows after row %1 were not pasted: the table has %1 rows (%2 rows left out)</translation>
    </message>
</context>
</TS>
