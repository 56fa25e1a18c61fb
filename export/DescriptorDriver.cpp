#include "export/DescriptorDriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

namespace zelmar::exporting {
namespace {

// What the file access property list carries; HDF5 copies it.
struct DriverInfo {
  int fd;
  WriteFault* fault;
};

// An open file of the driver; HDF5 fills `pub`, which must come first.
struct DescriptorFile {
  H5FD_t pub;
  int fd;
  WriteFault* fault;
  haddr_t eoa;  // end of the space HDF5 allocated
  haddr_t eof;  // the file's size as written so far
  dev_t device;
  ino_t inode;
};

DescriptorFile* FileOf(H5FD_t* file) { return reinterpret_cast<DescriptorFile*>(file); }
const DescriptorFile* FileOf(const H5FD_t* file) { return reinterpret_cast<const DescriptorFile*>(file); }

// Addresses as off_t takes them.
constexpr haddr_t kMaxAddress = (haddr_t{1} << 63) - 1;
// The most bytes one pread or pwrite moves (Linux moves at most about 2 GiB).
constexpr size_t kMaxTransfer = size_t{1} << 30;

bool OutOfRange(haddr_t address, size_t size) {
  return address > kMaxAddress || size > kMaxAddress || address + size > kMaxAddress;
}

// A failed write or truncation: recorded; reported as failed unless the file
// is being closed, where HDF5 must complete the close.
herr_t Failed(DescriptorFile& f, int error) {
  if (f.fault->error == 0) f.fault->error = error;
  return f.fault->closing ? 0 : -1;
}

std::atomic<hid_t> driverId{H5I_INVALID_HID};

// HDF5 calls this when it drops the driver (when the library closes): the
// next export registers it again.
herr_t Terminate() {
  driverId.store(H5I_INVALID_HID);
  return 0;
}

H5FD_t* Open(const char*, unsigned flags, hid_t fapl, haddr_t maxaddr) {
  const auto* info = static_cast<const DriverInfo*>(H5Pget_driver_info(fapl));
  if (info == nullptr || info->fd < 0 || info->fault == nullptr || maxaddr == 0) return nullptr;
  // HDF5 opens a file once to see whether it has it open already, and once
  // more with the flags asked for: only that one truncates.
  if ((flags & H5F_ACC_TRUNC) != 0 && info->fault->error == 0) {
    while (::ftruncate(info->fd, 0) != 0) {
      if (errno == EINTR) continue;
      info->fault->error = errno;
      return nullptr;
    }
  }
  struct stat st;
  if (::fstat(info->fd, &st) != 0) return nullptr;
  auto* f = new (std::nothrow) DescriptorFile{};
  if (f == nullptr) return nullptr;
  f->fd = info->fd;
  f->fault = info->fault;
  f->eof = static_cast<haddr_t>(st.st_size);
  f->device = st.st_dev;
  f->inode = st.st_ino;
  return &f->pub;
}

herr_t Close(H5FD_t* file) {
  delete FileOf(file);  // the descriptor stays open: it is the caller's
  return 0;
}

int Compare(const H5FD_t* a, const H5FD_t* b) {
  const DescriptorFile &x = *FileOf(a), &y = *FileOf(b);
  if (x.device != y.device) return x.device < y.device ? -1 : 1;
  if (x.inode != y.inode) return x.inode < y.inode ? -1 : 1;
  return 0;
}

// As HDF5's own POSIX driver: metadata aggregated and accumulated, small raw
// data aggregated, data sieving.
herr_t Query(const H5FD_t*, unsigned long* flags) {
  *flags = H5FD_FEAT_AGGREGATE_METADATA | H5FD_FEAT_ACCUMULATE_METADATA | H5FD_FEAT_DATA_SIEVE |
           H5FD_FEAT_AGGREGATE_SMALLDATA;
  return 0;
}

haddr_t GetEoa(const H5FD_t* file, H5FD_mem_t) { return FileOf(file)->eoa; }

herr_t SetEoa(H5FD_t* file, H5FD_mem_t, haddr_t address) {
  if (address > kMaxAddress) return -1;
  FileOf(file)->eoa = address;
  return 0;
}

haddr_t GetEof(const H5FD_t* file, H5FD_mem_t) { return FileOf(file)->eof; }

herr_t GetHandle(H5FD_t* file, hid_t, void** handle) {
  *handle = &FileOf(file)->fd;
  return 0;
}

// Bytes past the end of the file read as zeros.
herr_t Read(H5FD_t* file, H5FD_mem_t, hid_t, haddr_t address, size_t size, void* buffer) {
  const DescriptorFile& f = *FileOf(file);
  if (OutOfRange(address, size)) return -1;
  auto* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(f.fd, out, std::min(size, kMaxTransfer), static_cast<off_t>(address));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) {
      std::memset(out, 0, size);
      break;
    }
    out += got;
    address += static_cast<haddr_t>(got);
    size -= static_cast<size_t>(got);
  }
  return 0;
}

herr_t Write(H5FD_t* file, H5FD_mem_t, hid_t, haddr_t address, size_t size, const void* buffer) {
  DescriptorFile& f = *FileOf(file);
  if (OutOfRange(address, size)) return -1;
  // After a failure the file is lost: what HDF5 still writes goes nowhere.
  if (f.fault->error != 0) return 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  const haddr_t end = address + size;
  while (size > 0) {
    const ssize_t done = ::pwrite(f.fd, in, std::min(size, kMaxTransfer), static_cast<off_t>(address));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return Failed(f, errno);
    if (done == 0) return Failed(f, ENOSPC);
    in += done;
    address += static_cast<haddr_t>(done);
    size -= static_cast<size_t>(done);
  }
  f.eof = std::max(f.eof, end);
  return 0;
}

// The file ends where HDF5's allocated space ends.
herr_t Truncate(H5FD_t* file, hid_t, hbool_t) {
  DescriptorFile& f = *FileOf(file);
  if (f.eoa == f.eof || f.fault->error != 0) return 0;
  while (::ftruncate(f.fd, static_cast<off_t>(f.eoa)) != 0) {
    if (errno != EINTR) return Failed(f, errno);
  }
  f.eof = f.eoa;
  return 0;
}

const H5FD_class_t kDriver = {
    "zelmar-descriptor",       // name
    kMaxAddress,               // maxaddr
    H5F_CLOSE_STRONG,          // fc_degree
    Terminate,                 // terminate
    nullptr,                   // sb_size: no driver block, so any reader opens the file
    nullptr,                   // sb_encode
    nullptr,                   // sb_decode
    sizeof(DriverInfo),        // fapl_size
    nullptr,                   // fapl_get
    nullptr,                   // fapl_copy: copied bytewise
    nullptr,                   // fapl_free
    0,                         // dxpl_size
    nullptr,                   // dxpl_copy
    nullptr,                   // dxpl_free
    Open,                      // open
    Close,                     // close
    Compare,                   // cmp
    Query,                     // query
    nullptr,                   // get_type_map
    nullptr,                   // alloc
    nullptr,                   // free
    GetEoa,                    // get_eoa
    SetEoa,                    // set_eoa
    GetEof,                    // get_eof
    GetHandle,                 // get_handle
    Read,                      // read
    Write,                     // write
    nullptr,                   // flush: the owner syncs the file
    Truncate,                  // truncate
    nullptr,                   // lock: the file is new and the owner's alone
    nullptr,                   // unlock
    H5FD_FLMAP_DICHOTOMY,      // fl_map
};

// The driver's id, registered once per process (again after the library was
// closed and opened anew).
hid_t DriverId() {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  if (driverId.load() < 0) driverId.store(H5FDregister(&kDriver));
  return driverId.load();
}

}  // namespace

hid_t DescriptorAccess(int fd, WriteFault* fault) {
  const hid_t driver = DriverId();
  if (driver < 0) return H5I_INVALID_HID;
  const hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
  if (fapl < 0) return H5I_INVALID_HID;
  const DriverInfo info{fd, fault};
  if (H5Pset_driver(fapl, driver, &info) < 0) {
    H5Pclose(fapl);
    return H5I_INVALID_HID;
  }
  return fapl;
}

}  // namespace zelmar::exporting
