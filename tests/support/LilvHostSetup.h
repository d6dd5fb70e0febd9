#pragma once

// What a host on lilv sets up before it runs an LV2 plug-in, shared by the test
// host (tests/hosting) and the peer benchmark (bench): the world with every
// bundle on LV2_PATH, a URID map, and the features real hosts offer (URID map
// and unmap, options with the sample rate and block lengths, bounded block
// length). Plain C++ on lilv, no framework code.

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

namespace quorvane::lv2
{
/** URIs to the small numbers plug-ins use for them, and back. */
class UridMap
{
public:
    UridMap() = default;
    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID map (const char* uri);
    LV2_URID map (const std::string& uri) { return map (uri.c_str()); }
    const char* unmap (LV2_URID id) const;

    LV2_URID_Map mapFeatureData { this, mapCallback };
    LV2_URID_Unmap unmapFeatureData { this, unmapCallback };

private:
    static LV2_URID mapCallback (LV2_URID_Map_Handle, const char* uri);
    static const char* unmapCallback (LV2_URID_Unmap_Handle, LV2_URID);

    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris { "" };
};

class LilvHostSetup
{
public:
    /** Loads every bundle on LV2_PATH; plug-ins will run at this rate in blocks of
        1 to maxBlockSize frames. */
    LilvHostSetup (double sampleRate, int maxBlockSize);
    ~LilvHostSetup();

    LilvHostSetup (const LilvHostSetup&) = delete;
    LilvHostSetup& operator= (const LilvHostSetup&) = delete;

    /** The plug-in with this URI, or nullptr if no bundle has it. */
    const LilvPlugin* findPlugin (const std::string& uri) const;

    /** The features the plug-in requires that this host lacks, each after a blank;
        empty when it lacks none. */
    std::string missingRequiredFeatures (const LilvPlugin*) const;

    /** A new instance at the host's rate with the host's features, or nullptr. */
    LilvInstance* instantiate (const LilvPlugin*) const;

    LilvWorld* world() const { return lilvWorld; }
    UridMap& urids() { return uridMap; }
    LV2_URID_Map* map() { return &uridMap.mapFeatureData; }
    const LV2_Feature* const* features() const { return featureList.data(); }
    double sampleRate() const { return rate; }

private:
    LilvWorld* lilvWorld = nullptr;
    double rate;
    UridMap uridMap;
    int32_t minBlock = 1, maxBlock, nominalBlock;
    float rateOption;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> featureList;
};
} // namespace quorvane::lv2
