// libFuzzer target for particle descriptions: any bytes that read as a
// property list give a configuration whose values are safe, and a system
// built from it runs a few seconds of updates without a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/io/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    eng::PlistStatus st;
    const eng::Value v = eng::readPropertyList(reinterpret_cast<const char*>(data), size, "fuzz", &st, true);
    if (!st.ok || v.getKind() != eng::Value::Kind::Map) return 0;
    const eng::ParticleConfig c = eng::ParticleConfig::fromValueMap(v.asValueMap());
    if (!(c.effectiveEmissionRate() >= 0) || !std::isfinite(c.effectiveEmissionRate())) std::abort();
    eng::ParticleSystem* p = eng::ParticleSystem::createWithConfig(c);
    if (!p) std::abort();
    for (int i = 0; i < 120; ++i) p->update(1.0f / 30.0f);
    if (p->getParticleCount() < 0) std::abort();
    eng::drainAutoreleasePool();  // the system goes with the pool, as at the end of a frame
    eng::clearLogLines();
    return 0;
}
