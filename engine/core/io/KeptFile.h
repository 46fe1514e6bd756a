#pragma once
// Which file a load last read cleanly, and the stamp it had then: a loader
// that keeps what it read asks it whether the asset name still resolves to
// the same, unchanged file, and reads the file again when not (it changed,
// was replaced, or the last read was damaged and so never kept).

#include <string>

#include "engine/core/io/FileUtils.h"

namespace eng {

class KeptFile {
public:
    /// The file an asset name resolves to now, with its stamp.
    struct Look {
        std::string path;  ///< "" when the name resolves to no file
        FileStamp stamp;
        bool found() const { return !path.empty(); }
    };
    static Look look(const std::string& name);

    /// True when now names the kept file with the kept stamp, one that had
    /// settled when it was taken (a younger one may hide a rewrite).
    bool holds(const Look& now) const;
    /// Remembers now as read cleanly; a look that found nothing keeps nothing.
    void keep(const Look& now);
    void forget() { kept_ = Look(); }

private:
    Look kept_;
};

}  // namespace eng
