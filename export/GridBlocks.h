// The grid of an export as a VTK image, walked in VTK's order in blocks of a
// bounded number of points.
//
// The image axes i (fastest), j, k are the grid's x, y, z, except where the
// grid has a single level along some axis. VTK's reader leaves a single-level
// j or k axis out of the datasets' dimensions and reads the remaining ones
// from the front of the extent, so:
//  * a plane (one single-level axis) puts that axis first, as i, and its two
//    other axes in x, y, z order as j and k: the image stays 3-D, with arrays
//    of (nk, nj, 1);
//  * a line puts its axis first, as i: arrays of (ni) (the file writes a
//    line as an unstructured grid, VtkHdfFile.h, but its blocks and arrays
//    are these);
//  * a box or a single point keeps x, y, z.
// The Direction matrix maps the image axes back onto x, y, z, so every point
// is where it belongs, and the order of the points is the same in every case:
// x fastest, z slowest, as the grid's VTK order.
//
// A block is a box of the image that is also a run of consecutive points:
// whole k levels when one fits in a block, else whole i rows of one k level
// when a row fits, else a piece of one row. The same box is the chunk shape of the VTKHDF datasets, so each block
// fills whole chunks.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zelmar::exporting {

struct ImageLayout {
  int axis[3] = {0, 1, 2};       // grid axis (0 x, 1 y, 2 z) of image axis i, j, k
  int sign[3] = {1, 1, 1};       // +1, or -1 for a single-level axis turned round
  std::int32_t n[3] = {0, 0, 0};  // levels along i, j, k
  int rank = 3;                   // dimensions of a scalar dataset
};

inline ImageLayout ImageLayoutOf(std::int32_t nx, std::int32_t ny, std::int32_t nz) {
  const std::int32_t counts[3] = {nx, ny, nz};
  int single = 0;
  for (std::int32_t c : counts) single += c == 1;
  ImageLayout l;
  if (single == 1 || single == 2) {
    // Planes: the single-level axis first; lines: the line's axis first.
    const bool firstSingle = single == 1;
    int at = 0;
    for (int a = 0; a < 3; ++a) {
      if ((counts[a] == 1) == firstSingle) l.axis[at++] = a;
    }
    for (int a = 0; a < 3; ++a) {
      if ((counts[a] == 1) != firstSingle) l.axis[at++] = a;
    }
  }
  for (int i = 0; i < 3; ++i) l.n[i] = counts[l.axis[i]];
  // A proper rotation: an odd permutation turns a single-level axis round
  // (which moves no point).
  const int a0 = l.axis[0], a1 = l.axis[1];
  const bool even = (a0 == 0 && a1 == 1) || (a0 == 1 && a1 == 2) || (a0 == 2 && a1 == 0);
  if (!even) l.sign[l.n[0] == 1 ? 0 : 2] = -1;
  l.rank = 3 - (l.n[2] == 1) - (l.n[1] == 1);
  return l;
}

struct Block {
  std::int64_t first = 0;  // index of its first point in VTK order
  std::int64_t count = 0;  // points
  std::int32_t k = 0, j = 0, i = 0;  // 0-based image indices of its first point
  std::int32_t layers = 0;           // k levels
  std::int32_t rows = 0;             // i rows (j levels) of each k level
  std::int32_t columns = 0;          // points of each row
};

class GridBlocks {
 public:
  // Over an image of ni x nj x nk points.
  GridBlocks(std::int32_t ni, std::int32_t nj, std::int32_t nk, std::int64_t blockPoints)
      : ni_(ni), nj_(nj), nk_(nk) {
    blockPoints = std::max<std::int64_t>(blockPoints, 1);
    const std::int64_t level = std::int64_t{ni_} * nj_;
    if (level <= blockPoints) {
      columns_ = ni_;
      rows_ = nj_;
      layers_ = static_cast<std::int32_t>(std::min<std::int64_t>(nk_, blockPoints / level));
    } else if (ni_ <= blockPoints) {
      columns_ = ni_;
      rows_ = static_cast<std::int32_t>(blockPoints / ni_);
    } else {
      columns_ = static_cast<std::int32_t>(blockPoints);
    }
  }

  // The chunk (and largest block) shape: layers x rows x columns.
  std::int32_t ChunkLayers() const { return layers_; }
  std::int32_t ChunkRows() const { return rows_; }
  std::int32_t ChunkColumns() const { return columns_; }

  // The next block, or false after the last.
  bool Next(Block& b) {
    if (k_ >= nk_ || ni_ < 1 || nj_ < 1) return false;
    b.k = k_;
    b.j = j_;
    b.i = i_;
    b.layers = std::min(layers_, nk_ - k_);
    b.rows = std::min(rows_, nj_ - j_);
    b.columns = std::min(columns_, ni_ - i_);
    b.first = (std::int64_t{k_} * nj_ + j_) * ni_ + i_;
    b.count = std::int64_t{b.layers} * b.rows * b.columns;
    i_ += b.columns;
    if (i_ >= ni_) {
      i_ = 0;
      j_ += b.rows;
      if (j_ >= nj_) {
        j_ = 0;
        k_ += b.layers;
      }
    }
    return true;
  }

 private:
  std::int32_t ni_, nj_, nk_;
  std::int32_t layers_ = 1, rows_ = 1, columns_ = 1;
  std::int32_t k_ = 0, j_ = 0, i_ = 0;
};

}  // namespace zelmar::exporting
