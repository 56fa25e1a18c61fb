"""zelmar.set_language: the exceptions' messages in English or Russian, the
rest of the module the same in both."""

import locale

import pytest

import zelmar
from conftest import EXAMPLE


@pytest.fixture(autouse=True)
def language_restored():
    before = zelmar.language()
    yield
    zelmar.set_language(before)


@pytest.fixture
def english():
    zelmar.set_language("en")


def refused_d():
    return zelmar.CoilSystem(dz=[0], a=[0.5], b=[0.5], N=[10], I=[1], D=[0])


def test_messages_follow_the_language_and_the_code_does_not(english):
    with pytest.raises(zelmar.InputRejected) as caught:
        zelmar.calculate(refused_d())
    assert (caught.value.message, caught.value.code) == ("Enter D > 0", 2)
    with pytest.raises(zelmar.InputRejected, match="No input data for the calculation"):
        zelmar.calculate(zelmar.CoilSystem.from_coils([]))
    with pytest.raises(zelmar.InputRejected, match='The goal "largest region" needs a tolerance'):
        zelmar.design(3, 1, goal="largest_region")
    zelmar.set_language("ru")
    with pytest.raises(zelmar.InputRejected) as caught:
        zelmar.calculate(refused_d())
    assert (caught.value.message, caught.value.code) == ("Введите D > 0", 2)


def test_messages_that_are_english_already_stay_as_they_are(english, tmp_path):
    with pytest.raises(zelmar.FileNotFound) as caught:
        zelmar.CoilSystem.load(tmp_path / "missing.csv")
    assert caught.value.message == "File not found"
    with pytest.raises(zelmar.ConversionError) as caught:
        zelmar.read_number("abc")
    assert str(caught.value) == "'abc' is not a valid floating point value"


def test_language_is_the_modules_own_setting():
    before = locale.setlocale(locale.LC_ALL)
    zelmar.set_language("en")
    assert zelmar.language() == "en"
    zelmar.set_language("ru")
    assert zelmar.language() == "ru"
    assert locale.setlocale(locale.LC_ALL) == before
    with pytest.raises(ValueError):
        zelmar.set_language("de")
    assert zelmar.language() == "ru"


def test_files_written_are_the_same_bytes_in_both_languages(tmp_path):
    system = zelmar.CoilSystem.load(EXAMPLE)
    written = []
    for code in ("ru", "en"):
        zelmar.set_language(code)
        folder = tmp_path / code
        folder.mkdir()
        system.save(folder / "coils.csv")
        zelmar.calculate_file(folder / "coils.csv", results=folder / "results.csv", unit="G")
        written.append([(folder / name).read_bytes() for name in ("coils.csv", "coils_Range.csv", "results.csv")])
    assert written[0] == written[1]
