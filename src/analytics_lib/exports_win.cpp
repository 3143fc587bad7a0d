// The library's flat interface: eleven stdcall functions, named and numbered by the .def file.
#include <windows.h>

#include <cstdint>

extern "C" {

void __stdcall Init_ANALYTICS(const char*, const char*, const char*, const char*, BOOL) {}
void __stdcall Add_ANALYTICS_Event(const char*, const char*, const char*, const char*, int32_t) {}
void __stdcall Add_ANALYTICS_Timming(const char*, const char*, const char*, const char*, int32_t,
                                                           BOOL) {}
void __stdcall Add_ANALYTICS_Social(const char*, const char*, const char*, const char*) {}
void __stdcall Add_ANALYTICS_Exception(const char*, const char*, BOOL, BOOL) {}
void __stdcall Add_ANALYTICS_PageView(const char*, const char*, BOOL) {}
void __stdcall Add_ANALYTICS_AppView(const char*, BOOL) {}
int32_t __stdcall EventNetrimise() { return -4; }
void __stdcall StopANALYTICSNow() {}
void __stdcall SetCustomLanguage(const char*) {}
const char* __stdcall GetCustomLanguage() { return "en-US"; }
}
