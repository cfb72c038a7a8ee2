// The binding's C boundary natively: an allocation that fails anywhere in a call, in the reading of
// the request, the calculation or the writing of the answer, is answered as an error and leaves
// the calls usable. (Each fault of a request and the answers' shapes are held to the contract by
// web/binding/tests in the module itself.)
#include "binding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Allocations left before one fails, once; those after it succeed, so that a handler which
// swallows the failure and goes on shows. Negative: none fails.
long g_allowed = -1;

void* Allocate(std::size_t size) {
    if (g_allowed == 0) {
        g_allowed = -1;
        throw std::bad_alloc();
    }
    if (g_allowed > 0)
        --g_allowed;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

// Every form of new and delete goes through malloc and free: memory from a form left to the
// library (GoogleTest allocates with the nothrow one) would otherwise reach our free, which
// AddressSanitizer reports as a mismatch.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace {

const char* const OutOfMemory = R"({"status":"error","message":"out of memory"})";

using Call = const char* (*)(const char*);

// The answer with `allowed` allocations before one fails; copied once none can fail any more.
std::string Answer(Call call, const std::string& request, long allowed) {
    g_allowed = allowed;
    const char* answer = call(request.c_str());
    g_allowed = -1;
    return answer;
}

const char* Table(const char*) {
    return sandsynlighed_table();
}

struct Request {
    Call call;
    const char* json;
    const char* holds; // what the whole answer holds: its status, or for the table a row's key
};

TEST(BindingTest, AnAllocationFailingAnywhereIsAnsweredAsAnError) {
    const Request requests[] = {
        {Table, "", R"("key":"normal")"},
        {sandsynlighed_calculate,
         R"({"distribution":"normal","fields":["0","1"],"threshold":"1.96","upper":"","separator":".",)"
         R"("correlation":false,"device":{"width":1080,"height":540,"ratio":3}})",
         R"({"status":"ok")"},
        {sandsynlighed_calculate,
         R"({"distribution":"binomial","fields":["20","0,5"],"threshold":"14","upper":"17","separator":",",)"
         R"("correlation":false,"device":{"width":1080,"height":540,"ratio":3}})",
         R"({"status":"ok")"},
        // A fault after the strip is cleared: what had been drawn goes with the message.
        {sandsynlighed_calculate,
         R"({"distribution":"chi-square","fields":["258"],"threshold":"250","upper":"","separator":".",)"
         R"("correlation":false,"device":{"width":1080,"height":540,"ratio":3}})",
         R"({"status":"message")"},
        {sandsynlighed_calculate,
         R"({"distribution":"chi-square","fields":["1000"],"threshold":"1000","upper":"","separator":".",)"
         R"("correlation":false,"device":{"width":1080,"height":540,"ratio":3}})",
         R"({"status":"fatal")"},
        {sandsynlighed_calculate,
         R"({"distribution":"normal","fields":["0","1"],"threshold":"1.96","upper":"","seperator":".",)"
         R"("correlation":false,"device":{"width":1080,"height":540,"ratio":3}})",
         R"({"status":"error")"},
        {sandsynlighed_find,
         R"({"distribution":"t","fields":["10"],"correlation":false,"separator":".",)"
         R"("tail":"2*","probability":"0.05"})",
         R"({"status":"ok")"},
        {sandsynlighed_find,
         R"({"distribution":"normal","fields":["0","1"],"correlation":false,"separator":".",)"
         R"("tail":">","probability":"x"})",
         R"({"status":"refused")"},
    };
    for (const Request& r : requests) {
        const std::string whole = Answer(r.call, r.json, -1);
        ASSERT_NE(whole.find(r.holds), std::string::npos) << whole;
        long allowed = 0;
        for (;; ++allowed) {
            const std::string answer = Answer(r.call, r.json, allowed);
            if (answer == whole)
                break;
            ASSERT_EQ(answer, OutOfMemory) << r.json << " with " << allowed << " allocations";
            ASSERT_LT(allowed, 1000000) << r.json;
        }
        EXPECT_GT(allowed, 0) << r.json;
        // After all those failures the call answers as before.
        EXPECT_EQ(Answer(r.call, r.json, -1), whole);
    }
}

TEST(BindingTest, ANullRequestIsRefused) {
    for (Call call : {sandsynlighed_calculate, sandsynlighed_find})
        EXPECT_STREQ(call(nullptr), R"({"status":"error","message":"no request: a null pointer"})");
}

} // namespace
