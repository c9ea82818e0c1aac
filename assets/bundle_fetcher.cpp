#include "assets/bundle_fetcher.h"

#include "assets/heuristic_invoke.h"

namespace BundleFetcher {

const BundleMaintain::BundleMethod& nativeBundleMethod() {
    static const BundleMaintain::BundleMethod s_method{
        &NativeImplement::HeuristicInvoke::loadForHeuristicBundleBuffer,
        &NativeImplement::HeuristicInvoke::loadForHeuristicBundleDependence,
    };
    return s_method;
}

} // namespace BundleFetcher
