// Both catalogue readers over one body: the feed file (under a fixed bundle
// identifier) and the product list.
#include "crosspromo/CatalogueFeed.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string problem;
    ReadFeedFile(data, size, "com.example.arcade", &problem);
    for (const ProductCategory& category : ReadProductList(data, size, &problem))
        for (const ProductData& product : category.entries)
            (void)product.entryURL.size();
    return 0;
}
