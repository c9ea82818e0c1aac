#pragma once

// BundleFetcher: the bundle-backed side of the asset pipeline. nativeBundleMethod is the host's
// supplier pair for bundle bytes and dependence lists, which asks the native module
// (assets/heuristic_invoke.h); every bundle load that the module's entry points request hands it
// to the bundle maintenance. Main thread only.

#include "assets/bundle_maintain.h"

namespace BundleFetcher {

// Bytes from loadForHeuristicBundleBuffer, dependences from loadForHeuristicBundleDependence.
const BundleMaintain::BundleMethod& nativeBundleMethod();

} // namespace BundleFetcher
