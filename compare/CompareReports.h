#pragma once
// Compares an older and a newer report of the same folder by path, names compared byte for
// byte ("A.txt" and "a.txt" are two files; names need not be valid UTF-8). Both reports are
// only read.
//
// - The folder compared is the reports' common root: the same root, or the root of the one
//   report that lies below the other's (the other is then read from that folder down; when it
//   holds no such folder, everything counts as new or removed). Reports of folders neither of
//   which contains the other fail with ECompareError.
// - A file and a folder of the same name are two different entries: a file replaced by a folder
//   shows as a removed file and a new folder (and the other way round).
// - A file is grown or shrunk by its size (by its size on disk when the size is the same), and
//   changed in time only when both sizes are the same and its last-write time differs by a
//   second or more (saved reports keep times to the second, scans finer); a time one report
//   does not know (kInvalidDateTime: an ncdu export made without -e) is no change.
// - A folder recorded in one report only (it appeared or vanished, or one scan excluded it:
//   saved reports do not say which) counts with everything in it as new or removed.
// - A custom report holds only the files that passed its criteria, so it is compared only with
//   a custom report of the same criteria; any other pairing fails with ECompareError.
//
// Time and memory follow the number of entries and of changes: each folder's children are
// matched through a hash of their names; no path is built per entry.

#include <stdexcept>
#include <string>

#include "compare/ChangeTree.h"
#include "engine/Folioscope.h"

namespace fscope {

class ECompareError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why the two reports cannot be compared as kinds (no scan in one, a custom report with a normal
// one or with other criteria); empty when they can. Their folders are not looked at.
std::string CompareRefusal(const TFolioscope& older, const TFolioscope& newer);

TChangeTree CompareReports(const TFolioscope& older, const TFolioscope& newer);

}  // namespace fscope
