"""The errors of the zelmar module. Each carries the program's own message
(``str(error)`` and ``error.message``), the text its window or batch tool
shows for the same failure."""

import builtins
import errno as _errno


class ZelmarError(Exception):
    """Base of every error the Zelmar core raises."""

    def __init__(self, message, *details):
        super().__init__(message, *details)
        self.message = message
        self._details = details

    def __str__(self):
        return self.message

    def __reduce__(self):  # pickled whole, for errors crossing processes
        return (type(self), (self.message, *self._details))


class FloatingPointError(ZelmarError, builtins.FloatingPointError):
    """An invalid operation, a division by zero or an overflow in the
    calculation ("Invalid floating point operation", "Floating point
    division by zero", "Floating point overflow"): an ArithmeticError.

    kind: "invalid", "divide_by_zero" or "overflow".
    index: the index of the first faulting point in the array given (the
    points before it were evaluated), or None where no point array is
    involved (a derived quantity, a grid run)."""

    def __init__(self, message, kind, index=None):
        super().__init__(message, kind, index)
        self.kind = kind
        self.index = index

    def __str__(self):
        if self.index is None:
            return self.message
        return f"{self.message} (point {self.index})"


class InputRejected(ZelmarError, ValueError):
    """Input the program refuses: a failed input check of Calculate with its
    status text (for example "Введите D > 0"; code is the check's number),
    "Нет входных данных для расчета" without coils, "Неправильный формат
    файла" for a file that is not a coil data or range file, or a value that
    is not a finite number."""

    def __init__(self, message, code=None):
        super().__init__(message, code)
        self.code = code


class CoilRowRejected(InputRejected):
    """A coil table whose rows cannot all be read: an incomplete row (a cell
    of dz..Roe empty or not a number) with text in it or in a row below it,
    "Катушка 2, столбец a: 'abc' - не число". Nothing was calculated.

    row: the coil's number (1 for the first line after the header).
    column: the column to correct: "dz", "a", "b", "N", "I", "D" or "Roe"."""

    def __init__(self, message, row, column):
        super().__init__(message, None)
        self._details = (row, column)
        self.row = row
        self.column = column


class ConversionError(ZelmarError, ValueError):
    """A text that is not a number: "'<text>' is not a valid floating point
    value"."""


class ListIndexError(ZelmarError, IndexError):
    """A range file line with fewer than nine items: "List index out of
    bounds (<items>)"."""

    def __init__(self, message, index):
        super().__init__(message, index)
        self.index = index


class FileError(ZelmarError, OSError):
    """A failing file operation with the program's message ("File not found",
    "File access denied", "Disk full", ...) and, as every OSError, errno
    (the system's error number), strerror (the program's message) and
    filename (the file it was about). code is the program's input/output
    code (2, 3, 4, 5, 101, or 1000 + errno). The subclasses FileNotFound
    (a missing file, or a missing folder on its path) and FileAccessDenied
    are also FileNotFoundError and PermissionError."""

    def __new__(cls, message, code, errno=None, filename=None):
        if errno is None:
            errno = _ERRNO_OF_CODE.get(code, code - 1000 if code > 1000 else None)
        if cls is FileError:
            if code == 5:
                cls = FileAccessDenied
            elif code == 2 or errno == _errno.ENOENT:
                cls = FileNotFound
        # OSError takes errno, strerror and filename when it is made.
        return super().__new__(cls, errno, message, filename)

    def __init__(self, message, code, errno=None, filename=None):
        self.message = message
        self._details = (code, self.errno, filename)
        self.code = code

    def __str__(self):
        if self.filename is None:
            return self.message
        return f"{self.message}: {self.filename!r}"


# The system's error number of a code that has no other: the code's own.
_ERRNO_OF_CODE = {2: _errno.ENOENT, 4: _errno.EMFILE, 5: _errno.EACCES, 101: _errno.ENOSPC}


class FileNotFound(FileError, FileNotFoundError):
    """"File not found" (code 2), or "Invalid filename" (code 3) for a path
    through a folder that is missing; errno ENOENT."""


class FileAccessDenied(FileError, PermissionError):
    """"File access denied" (code 5)."""


class Cancelled(ZelmarError):
    """A calculation stopped before its end ("Расчет прерван")."""
