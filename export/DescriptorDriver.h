// An HDF5 file driver over a file descriptor that is already open: HDF5
// reads and writes it with pread, pwrite and ftruncate, and never opens a
// file by name. The export creates its temporary file safely (FileReplacement)
// and hands HDF5 that file's descriptor; opening the name again could reach
// another file, swapped in by whoever may write the folder.
//
// A failing write is recorded with its errno, and every write after it is
// discarded; while the file is being closed, a failing write is recorded and
// reported as done. HDF5 thus always completes a close: a file whose close
// failed would stay half closed in the library (using its id again crashes,
// and the library loops over it when the process ends). The owner learns of
// the failure from the record.
#pragma once

#include <hdf5.h>

namespace zelmar::exporting {

struct WriteFault {
  int error = 0;         // errno of the first failed write or truncation; 0 while none failed
  bool closing = false;  // set before the file is closed
};

// A file access property list for H5Fcreate that writes through `fd`
// (which stays the caller's: the driver never closes it), recording failures
// in `fault`, which must outlive the file. A negative id when HDF5 cannot
// make it.
hid_t DescriptorAccess(int fd, WriteFault* fault);

}  // namespace zelmar::exporting
