#include "shared/order/AssetMeta.h"

namespace lh {

AssetMeta::AssetMeta() : SOAPParamTrimmedString("meta", "meta") {
    addAttribute("name", "");
    setIsSet(false);  // written once it holds a value
}

}  // namespace lh
