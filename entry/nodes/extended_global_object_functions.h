#pragma once

// The extended global family: the custom grope table through which the native module gives its
// own grope patterns (normally Custom1 = 1001 to Custom9 = 1009) a meaning for every object entry
// point that locates a node. "NativeInterface.ObjectsInvoke." + name, in slot order:
//    0 ClearWidgetCustomGropeKeys    empties the table; true
//    1 SetWidgetCustomGropeKey       gropePattern -> indexKey (an empty text is stored as the
//                                    empty index name); a null indexKey removes the entry; true
// Neither locates a node. Served by NativeImplement::ObjectsInvoke::InterfaceExtendedObject.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace InterfaceRegister {

struct ExpExtendedGlobalObjectFunctions : EntryFamily<ExpExtendedGlobalObjectFunctions> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool ClearWidgetCustomGropeKeys() = 0;
        virtual NativeBool SetWidgetCustomGropeKey(int32_t gropePattern, StrZeroTrmt indexKey) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(ClearWidgetCustomGropeKeys),
            NH_ENTRY(SetWidgetCustomGropeKey),
        };
        return table;
    }
};

} // namespace InterfaceRegister
