/*
 * Ties a resolved path to its stamp, letting a loader judge whether its last read still stands.
 */
#include "engine/core/io/KeptFile.h"

namespace eng {

KeptFile::Look KeptFile::look(const std::string& name) {
    Look now;
    now.path = FileUtils::getInstance().fullPathForFilename(name);
    // The file may vanish after it was resolved.
    if (!FileStamp::of(now.path, now.stamp)) now = Look();
    return now;
}

bool KeptFile::holds(const Look& now) const {
    return now.found() && now.path == kept_.path && now.stamp == kept_.stamp && kept_.stamp.settled();
}

void KeptFile::keep(const Look& now) { kept_ = now.found() ? now : Look(); }

}  // namespace eng
