/*
 * Sets up a lilv world and LV2 host features. The constructor loads every installed bundle and
 * builds option and feature records that point at members, so plug-ins read the sample rate and
 * block lengths from this object. UridMap hands out URIDs and serves plug-ins through static
 * callbacks whose handle is the map itself. The world and the feature list are used by findPlugin,
 * missingRequiredFeatures and instantiate, so this object must outlive what they return.
 */
#include "LilvHostSetup.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>

namespace quorvane::lv2
{
// Known URIs keep their id. A new one gets the next index in uris, which starts with one
// placeholder entry, so ids begin at 1 and 0, invalid in LV2, is never given out.
LV2_URID UridMap::map (const char* uri)
{
    const auto found = ids.find (uri);
    if (found != ids.end())
        return found->second;
    const auto id = static_cast<LV2_URID> (uris.size());
    uris.emplace_back (uri);
    ids.emplace (uri, id);
    return id;
}

// Zero and ids never handed out give nullptr.
const char* UridMap::unmap (LV2_URID id) const { return id > 0 && id < uris.size() ? uris[id].c_str() : nullptr; }

// The handle is the map's own address, stored in mapFeatureData; copying is deleted, so that
// address stays valid.
LV2_URID UridMap::mapCallback (LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<UridMap*> (handle)->map (uri);
}

const char* UridMap::unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID id)
{
    return static_cast<const UridMap*> (handle)->unmap (id);
}

//==============================================================================
LilvHostSetup::LilvHostSetup (double sampleRate, int maxBlockSize)
    : lilvWorld (lilv_world_new()), rate (sampleRate), maxBlock (maxBlockSize), nominalBlock (maxBlockSize),
      rateOption (static_cast<float> (sampleRate))
{
    lilv_world_load_all (lilvWorld);

    const auto atomInt = uridMap.map (LV2_ATOM__Int), atomFloat = uridMap.map (LV2_ATOM__Float);
    // Each option points at a member rather than holding a copy; the all-null entry ends the list.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, uridMap.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, uridMap.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, uridMap.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), atomInt, &nominalBlock },
        { LV2_OPTIONS_INSTANCE, 0, uridMap.map (LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &rateOption },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    // These point into uridMap and the options buffer, so options must not grow after this.
    mapFeature = { LV2_URID__map, &uridMap.mapFeatureData };
    unmapFeature = { LV2_URID__unmap, &uridMap.unmapFeatureData };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The trailing nullptr ends the array, as lilv_plugin_instantiate and the feature scan below
    // expect.
    featureList = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };
}

LilvHostSetup::~LilvHostSetup() { lilv_world_free (lilvWorld); }

const LilvPlugin* LilvHostSetup::findPlugin (const std::string& uri) const
{
    // The plug-in belongs to the world and stays valid until the destructor frees the world.
    LilvNode* uriNode = lilv_new_uri (lilvWorld, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld), uriNode);
    lilv_node_free (uriNode);
    return plugin;
}

std::string LilvHostSetup::missingRequiredFeatures (const LilvPlugin* plugin) const
{
    LilvNodes* required = lilv_plugin_get_required_features (plugin);
    std::string missing;
    LILV_FOREACH (nodes, i, required)
    {
        const std::string feature = lilv_node_as_uri (lilv_nodes_get (required, i));
        bool provided = false;
        // The terminating nullptr is skipped, and features are matched by URI string.
        for (const auto* f : featureList)
            if (f != nullptr && feature == f->URI)
                provided = true;
        if (! provided)
            missing += " " + feature;
    }
    lilv_nodes_free (required);
    return missing;
}

LilvInstance* LilvHostSetup::instantiate (const LilvPlugin* plugin) const
{
    return lilv_plugin_instantiate (plugin, rate, featureList.data());
}
} // namespace quorvane::lv2
