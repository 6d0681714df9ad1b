// Both catalogue readers over one body: the feed file (under a fixed bundle
// identifier) and the product list.
#include "crosspromo/CatalogueFeed.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadFeedFile(data, size, "com.example.arcade");
    for (const ProductCategory& category : ReadProductList(data, size))
        for (const ProductData& product : category.entries)
            (void)product.entryURL.size();
    return 0;
}
