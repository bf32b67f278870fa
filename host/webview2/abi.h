// Our declarations of the WebView2 COM interfaces the host calls or implements,
// written from the interface facts (SDK 1.0.3351.48): exact IIDs, direct bases
// and vtable slot order. Slots we never call are placeholders named by their
// slot number, so the layout stays exact without declaring what we do not use.
#pragma once

#include <objidl.h>
#include <unknwn.h>
#include <windows.h>

#include <cstdint>

#include "host/webview2/iid.h"

namespace orvix::host::webview2 {

// Each add_ event slot writes one of these through its out parameter. The single int64_t member
// gives the struct the size and alignment of a bare 64-bit integer, which is exactly what the
// engine writes, so no other member can be added without breaking that write.
struct EventToken {
  int64_t value;
};

// Alpha first, as the engine lays it out.
struct Color {
  // Four single bytes with no padding make a 4-byte value, passed whole to
  // put_DefaultBackgroundColor (Controller2 slot 27, ControllerOptions3 slot 10). Field order is
  // the layout: with r declared first, an opaque black meant as a=255, r=g=b=0 would reach the
  // engine with a first byte of 0, read as alpha, so it would be fully transparent.
  BYTE a;
  BYTE r;
  BYTE g;
  BYTE b;
};

// Every engine enumeration is a 32-bit value on the ABI.
enum ScrollbarStyle : uint32_t {
  // Value of EnvironmentOptions8's ScrollBarStyle pair (slots 3 and 4): 0 keeps the engine's
  // default scrollbars and 1 selects the overlay style. Only the number crosses the call, so
  // neither value may be renumbered.
  kScrollbarStyleDefault = 0,
  kScrollbarStyleFluentOverlay = 1,
};
enum MoveFocusReason : uint32_t {
  // Argument of Controller::MoveFocus (slot 12), which the engine reads as the raw 0, 1 or 2
  // declared here.
  kMoveFocusProgrammatic = 0,
  kMoveFocusNext = 1,
  kMoveFocusPrevious = 2,
};
enum WebResourceContext : uint32_t {
  // The only context declared here. Both filter calls, ICoreWebView2 slot 57 and ICoreWebView2_22
  // slot 123, take it, and 0 leaves the filter unrestricted by resource context.
  kWebResourceContextAll = 0,
};
enum WebResourceRequestSourceKinds : uint32_t {
  // Each kind owns one bit, so kinds combine with |: document plus shared worker is 1|2 = 3, and
  // kSourceKindsAll sets all 32 bits. The | of two enumerators yields an integer, so a combined
  // value has to be cast back to WebResourceRequestSourceKinds before slot 123 accepts it.
  kSourceKindsNone = 0,
  kSourceKindsDocument = 1,
  kSourceKindsSharedWorker = 2,
  kSourceKindsServiceWorker = 4,
  kSourceKindsAll = 0xffffffff,
};
enum PreferredColorScheme : uint32_t {
  // Value for Profile's put_PreferredColorScheme (slot 9): 1 and 2 fix light or dark, and 0 leaves
  // the choice to the engine.
  kColorSchemeAuto = 0,
  kColorSchemeLight = 1,
  kColorSchemeDark = 2,
};
enum ChannelSearchKind : uint32_t {
  // The two search orders taken by EnvironmentOptions7's ChannelSearchKind pair (slots 3 and 4),
  // which are 0 and 1 on the wire.
  kChannelSearchMostStable = 0,
  kChannelSearchLeastStable = 1,
};
enum ReleaseChannels : uint32_t {
  // These are bit flags like the source kinds: stable plus beta is 1|2 = 3 and, after a cast back
  // to ReleaseChannels, goes to EnvironmentOptions7 slot 6. All four channels together make 0xF,
  // while kAllReleaseChannels is 0x1F, that is 0xF plus the bit 0x10.
  kReleaseChannelsNone = 0,
  kReleaseChannelsStable = 1,
  kReleaseChannelsBeta = 2,
  kReleaseChannelsDev = 4,
  kReleaseChannelsCanary = 8,
};

// The release-channel default also carries a bit outside the enumeration.
inline constexpr uint32_t kAllReleaseChannels = 0x1F;

// Every interface is declared up front so that any slot can take or return a pointer to one
// defined further down, such as the controller completed handler that Environment slot 3 takes.
// The signatures use only pointers, and pointers to incomplete types are enough for that.
struct ICoreWebView2Environment;
struct ICoreWebView2Environment2;
struct ICoreWebView2Environment3;
struct ICoreWebView2Environment4;
struct ICoreWebView2Environment5;
struct ICoreWebView2Environment6;
struct ICoreWebView2Environment7;
struct ICoreWebView2Environment8;
struct ICoreWebView2Environment9;
struct ICoreWebView2Environment10;
struct ICoreWebView2EnvironmentOptions;
struct ICoreWebView2EnvironmentOptions2;
struct ICoreWebView2EnvironmentOptions3;
struct ICoreWebView2EnvironmentOptions4;
struct ICoreWebView2EnvironmentOptions5;
struct ICoreWebView2EnvironmentOptions6;
struct ICoreWebView2EnvironmentOptions7;
struct ICoreWebView2EnvironmentOptions8;
struct ICoreWebView2Controller;
struct ICoreWebView2Controller2;
struct ICoreWebView2Controller3;
struct ICoreWebView2Controller4;
struct ICoreWebView2ControllerOptions;
struct ICoreWebView2ControllerOptions2;
struct ICoreWebView2ControllerOptions3;
struct ICoreWebView2;
struct ICoreWebView2_2;
struct ICoreWebView2_3;
struct ICoreWebView2_4;
struct ICoreWebView2_5;
struct ICoreWebView2_6;
struct ICoreWebView2_7;
struct ICoreWebView2_8;
struct ICoreWebView2_9;
struct ICoreWebView2_10;
struct ICoreWebView2_11;
struct ICoreWebView2_12;
struct ICoreWebView2_13;
struct ICoreWebView2_14;
struct ICoreWebView2_15;
struct ICoreWebView2_16;
struct ICoreWebView2_17;
struct ICoreWebView2_18;
struct ICoreWebView2_19;
struct ICoreWebView2_20;
struct ICoreWebView2_21;
struct ICoreWebView2_22;
struct ICoreWebView2Profile;
struct ICoreWebView2Settings;
struct ICoreWebView2Settings2;
struct ICoreWebView2Settings3;
struct ICoreWebView2Settings4;
struct ICoreWebView2Settings5;
struct ICoreWebView2Settings6;
struct ICoreWebView2Settings7;
struct ICoreWebView2Settings8;
struct ICoreWebView2Settings9;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2DownloadStartingEventArgs;
struct ICoreWebView2DownloadOperation;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpHeadersCollectionIterator;
struct ICoreWebView2Deferral;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2DownloadStartingEventHandler;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2CustomSchemeRegistration;

// IUnknown's QueryInterface, AddRef and Release fill slots 0 to 2, so the first virtual declared
// here is slot 3. Each later one takes the next slot in declaration order, so moving, removing or
// inserting a declaration shifts every slot after it, and calls then land on the wrong engine
// function. The static kIid adds nothing to the object or to its vtable.
struct ICoreWebView2Environment : public IUnknown {
  // The identifier passed to QueryInterface to get this interface from an engine object. Being a
  // constexpr static member, it is fixed at compile time. If the object does not implement the
  // identifier, QueryInterface fails with E_NOINTERFACE.
  static constexpr IID kIid = parse_iid("b96d755e-0319-4e92-a296-23436f46a1fc");
  // The controller arrives later, through the handler's Invoke; this call's HRESULT only says
  // whether creation started. Under COM rules the engine AddRefs a handler it keeps, so the caller
  // may release its own reference once this returns.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent_window,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;  // slot 3
  // Makes the response object that WebResourceRequestedEventArgs::put_Response (slot 5) takes.
  // Content is the body stream, status_code and reason_phrase form the status line, and headers is
  // one string. The response comes back through the out pointer with one reference the caller owns
  // and must Release after put_Response.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
      IStream* content, int status_code, LPCWSTR reason_phrase, LPCWSTR headers,
      ICoreWebView2WebResourceResponse** response) = 0;  // slot 4
  // A body makes a slot non-pure, so a class derived from the interface compiles without defining
  // it. When the call goes through an engine object, the engine's own function in that slot runs
  // and this body is never reached. Each unused slot is therefore just a counted entry.
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
};

// Its slots continue where the base stopped: Environment ends at slot 7, so the first entry here
// is slot 8. A pointer of this type can be used only after QueryInterface with this kIid succeeds;
// a static_cast from the base pointer would call slots that the engine object may not have.
struct ICoreWebView2Environment2 : public ICoreWebView2Environment {
  static constexpr IID kIid = parse_iid("41f3632b-5ef4-404f-ad82-2d606c5a9a21");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
};

struct ICoreWebView2Environment3 : public ICoreWebView2Environment2 {
  static constexpr IID kIid = parse_iid("80a22ae3-be7c-4ce2-afe1-5a50056cdeeb");
  // Slots 9 and 10 follow Environment2's slot 8. Every unused slot name in a chain must be new:
  // reusing a base's name would override that base slot instead of adding one, and every later
  // slot would move down by one.
  virtual HRESULT STDMETHODCALLTYPE unused_slot_9() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_10() { return E_NOTIMPL; }
};

struct ICoreWebView2Environment4 : public ICoreWebView2Environment3 {
  static constexpr IID kIid = parse_iid("20944379-6dcf-41d6-a0a0-abc0fc50de0d");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_11() { return E_NOTIMPL; }
};

struct ICoreWebView2Environment5 : public ICoreWebView2Environment4 {
  static constexpr IID kIid = parse_iid("319e423d-e0d7-4b8d-9254-ae9475de9b17");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_12() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_13() { return E_NOTIMPL; }
};

struct ICoreWebView2Environment6 : public ICoreWebView2Environment5 {
  static constexpr IID kIid = parse_iid("e59ee362-acbd-4857-9a8e-d3644d9459a9");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_14() { return E_NOTIMPL; }
};

struct ICoreWebView2Environment7 : public ICoreWebView2Environment6 {
  static constexpr IID kIid = parse_iid("43c22296-3bbd-43a4-9c00-5c0df6dd29a2");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_15() { return E_NOTIMPL; }
};

// Three entries here, slots 16 to 18, so Environment9 has slot 19 alone and Environment10's first
// declared method lands on slot 20.
struct ICoreWebView2Environment8 : public ICoreWebView2Environment7 {
  static constexpr IID kIid = parse_iid("d6eb91dd-c3d2-45e5-bd29-6dc2bc4de9cf");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_16() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_17() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_18() { return E_NOTIMPL; }
};

struct ICoreWebView2Environment9 : public ICoreWebView2Environment8 {
  static constexpr IID kIid = parse_iid("f06f41bf-4b5a-49d8-b9f6-fa16cd29f274");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_19() { return E_NOTIMPL; }
};

// Beyond slots 3 and 4, only slots 20 and 21 of the environment chain are declared for use, so
// this is the one level past the base that has to be obtained through QueryInterface. If that
// fails, slots 3 and 4 on the base interface can still be called.
struct ICoreWebView2Environment10 : public ICoreWebView2Environment9 {
  static constexpr IID kIid = parse_iid("ee0eb9df-6f12-46ce-b53f-3f47b9c928e0");
  // The options object comes back with one reference the caller owns. It is filled through
  // put_IsInPrivateModeEnabled and, after a QueryInterface for ControllerOptions3, through
  // put_DefaultBackgroundColor. Its only taker here is slot 21.
  virtual HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) = 0;  // slot 20
  // Works like slot 3 with options added; again the controller arrives only through the handler's
  // Invoke.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent_window, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;  // slot 21
  virtual HRESULT STDMETHODCALLTYPE unused_slot_22() { return E_NOTIMPL; }
};

// Every slot is pure, so a class implementing this interface must define all eight. Properties sit
// in adjacent slots as get/put pairs, getter first: AdditionalBrowserArguments takes 3 and 4, and
// Language takes 5 and 6.
struct ICoreWebView2EnvironmentOptions : public IUnknown {
  static constexpr IID kIid = parse_iid("2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5");
  // A getter's string leaves through LPWSTR*. Under COM rules the side that answers allocates it
  // with CoTaskMemAlloc and the side that asked frees it with CoTaskMemFree, so both sides must
  // use that pair and no other allocator.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;  // slot 3
  // A setter's LPCWSTR is only lent for the call; an implementation that keeps the value must copy
  // it before returning.
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;  // slot 4
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;                    // slot 5
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;                    // slot 6
  virtual HRESULT STDMETHODCALLTYPE
  get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;  // slot 7
  virtual HRESULT STDMETHODCALLTYPE
  put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;  // slot 8
  // BOOL, here and in every interface below, is the 4-byte Windows integer, not the 1-byte C++
  // bool, and any nonzero value counts as true.
  virtual HRESULT STDMETHODCALLTYPE
  get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;  // slot 9
  virtual HRESULT STDMETHODCALLTYPE
  put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;  // slot 10
};

// Unlike the environment and controller chains, Options2 to Options8 each derive straight from
// IUnknown, so each restarts at slot 3. One object implementing several of them holds a separate
// vtable for each. Its QueryInterface must return the pointer converted to the interface whose
// kIid was asked for; returning one address for all of them would hand out the wrong layout.
struct ICoreWebView2EnvironmentOptions2 : public IUnknown {
  static constexpr IID kIid = parse_iid("ff85c98a-1ba7-4a6b-90c8-2b752c89e9e2");
  virtual HRESULT STDMETHODCALLTYPE get_ExclusiveUserDataFolderAccess(BOOL* value) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE put_ExclusiveUserDataFolderAccess(BOOL value) = 0;   // slot 4
};

struct ICoreWebView2EnvironmentOptions3 : public IUnknown {
  static constexpr IID kIid = parse_iid("4a5c436e-a9e3-4a2e-89c3-910d3513f5cc");
  virtual HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL* value) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL value) = 0;   // slot 4
};

struct ICoreWebView2EnvironmentOptions4 : public IUnknown {
  static constexpr IID kIid = parse_iid("ac52d13f-0d38-475a-9dca-876580d6793e");
  // The getter needs three levels of pointers because the array of interface pointers is itself an
  // out value. The setter takes count entries from an array that is only lent to it.
  virtual HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
      UINT32 count, ICoreWebView2CustomSchemeRegistration** registrations) = 0;  // slot 4
};

struct ICoreWebView2EnvironmentOptions5 : public IUnknown {
  static constexpr IID kIid = parse_iid("0ae35d64-c47f-4464-814e-259c345d1501");
  virtual HRESULT STDMETHODCALLTYPE get_EnableTrackingPrevention(BOOL* value) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE put_EnableTrackingPrevention(BOOL value) = 0;   // slot 4
};

struct ICoreWebView2EnvironmentOptions6 : public IUnknown {
  static constexpr IID kIid = parse_iid("57d29cc3-c84f-42a0-b0e2-effbd5e179de");
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* value) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) = 0;   // slot 4
};

struct ICoreWebView2EnvironmentOptions7 : public IUnknown {
  static constexpr IID kIid = parse_iid("c48d539f-e39f-441c-ae68-1f66e570bdc5");
  virtual HRESULT STDMETHODCALLTYPE get_ChannelSearchKind(ChannelSearchKind* value) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE put_ChannelSearchKind(ChannelSearchKind value) = 0;   // slot 4
  // Values cross as plain 32-bit integers through the uint32_t underlying type, so a combined
  // ReleaseChannels value such as 3 travels unchanged once it is cast to the enum.
  virtual HRESULT STDMETHODCALLTYPE get_ReleaseChannels(ReleaseChannels* value) = 0;      // slot 5
  virtual HRESULT STDMETHODCALLTYPE put_ReleaseChannels(ReleaseChannels value) = 0;       // slot 6
};

struct ICoreWebView2EnvironmentOptions8 : public IUnknown {
  static constexpr IID kIid = parse_iid("7c7ecf51-e918-5caf-853c-e9a2bcc27775");
  // The ScrollbarStyle pair; the value travels as its 32-bit number.
  virtual HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(ScrollbarStyle* value) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(ScrollbarStyle value) = 0;   // slot 4
};

// Used and unused slots interleave here, so position is the only check. put_IsVisible is slot 4
// because one unused entry sits between it and IUnknown's three. get_CoreWebView2 is the 23rd
// entry after IUnknown, which makes it slot 25.
struct ICoreWebView2Controller : public IUnknown {
  static constexpr IID kIid = parse_iid("4d00c0d1-9434-4eb6-8078-8697a560334f");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  // Takes a BOOL; FALSE hides the web view without closing the controller.
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL is_visible) = 0;  // slot 4
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  // RECT goes by value: all 16 bytes of its four LONGs cross the call, not a pointer to them.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;  // slot 6
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_9() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_10() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_11() { return E_NOTIMPL; }
  // Takes one of the MoveFocusReason values as a raw 32-bit number.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(MoveFocusReason reason) = 0;  // slot 12
  virtual HRESULT STDMETHODCALLTYPE unused_slot_13() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_14() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_15() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_16() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_17() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_18() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_19() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_20() { return E_NOTIMPL; }
  // The HWND comes back without a reference count, so there is nothing to release.
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent_window) = 0;  // slot 21
  virtual HRESULT STDMETHODCALLTYPE unused_slot_22() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;         // slot 23
  // Close does not replace Release: the reference held since the controller arrived still has to
  // be released through slot 2 afterwards.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;                                     // slot 24
  // Returns the core web view with one reference the caller owns. To reach ICoreWebView2_13 or
  // ICoreWebView2_22 from it, call QueryInterface with their kIid.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) = 0;  // slot 25
};

// Continues at slot 26, after the base's last slot, 25.
struct ICoreWebView2Controller2 : public ICoreWebView2Controller {
  static constexpr IID kIid = parse_iid("c979903e-d4ca-4228-92eb-47ee3fa96eab");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_26() { return E_NOTIMPL; }
  // The 4-byte Color goes by value, with alpha in its first byte.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color value) = 0;  // slot 27
};

// Eight unused entries, slots 28 to 35, so Controller4 starts at 36.
struct ICoreWebView2Controller3 : public ICoreWebView2Controller2 {
  static constexpr IID kIid = parse_iid("f9614724-5d2b-41dc-aef7-73d62b51543b");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_28() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_29() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_30() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_31() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_32() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_33() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_34() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_35() { return E_NOTIMPL; }
};

struct ICoreWebView2Controller4 : public ICoreWebView2Controller3 {
  static constexpr IID kIid = parse_iid("97d418d5-a426-4e49-a151-e1a10f327d9e");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_36() { return E_NOTIMPL; }
  // Slot 37, after Controller4's own unused 36; it takes a BOOL like the other setters.
  virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) = 0;  // slot 37
};

// Slots 3 to 5 are unused, so put_IsInPrivateModeEnabled is slot 6, and ControllerOptions2
// continues at 7.
struct ICoreWebView2ControllerOptions : public IUnknown {
  static constexpr IID kIid = parse_iid("12aae616-8ccb-44ec-bcb3-eb1831881635");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) = 0;  // slot 6
};

struct ICoreWebView2ControllerOptions2 : public ICoreWebView2ControllerOptions {
  static constexpr IID kIid = parse_iid("06c991d8-9e7e-11ed-a8fc-0242ac120002");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
};

// ControllerOptions2 holds 7 and 8, so slot 10 here follows one unused entry at 9.
// put_DefaultBackgroundColor also exists on Controller2 at slot 27; the two structs are unrelated,
// so the names never collide and each keeps its own slot.
struct ICoreWebView2ControllerOptions3 : public ICoreWebView2ControllerOptions2 {
  static constexpr IID kIid = parse_iid("b32b191a-8998-57ca-b7cb-e04617e4ce4a");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_9() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color value) = 0;  // slot 10
};

// Spans slots 3 to 60. Each add_ slot takes a handler and writes an EventToken. Under COM rules
// the engine AddRefs a handler it keeps, so the caller's own reference can be released right after
// registering.
struct ICoreWebView2 : public IUnknown {
  static constexpr IID kIid = parse_iid("76eceacb-0462-4d94-ac83-423a6793775e");
  // Returns only the base Settings interface. The setters from slot 22 onward live on Settings2 to
  // Settings9 and need a QueryInterface with their kIid first.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;  // slot 3
  // The returned URI string is the caller's to free with CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;                         // slot 4
  // Returns before the page loads. What follows reaches the host through the handlers registered
  // at slots 7, 9 and 15.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;                           // slot 5
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  // The handler receives the NavigationStarting arguments defined below. Setting their put_Cancel
  // (slot 8) during Invoke stops that navigation.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventToken* token) = 0;  // slot 7
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2ContentLoadingEventHandler* handler, EventToken* token) = 0;  // slot 9
  virtual HRESULT STDMETHODCALLTYPE unused_slot_10() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_11() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_12() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_13() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_14() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(
      ICoreWebView2NavigationCompletedEventHandler* handler, EventToken* token) = 0;  // slot 15
  virtual HRESULT STDMETHODCALLTYPE unused_slot_16() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_17() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_18() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_19() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_20() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_21() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_22() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_23() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_24() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_25() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_26() { return E_NOTIMPL; }
  // Completion arrives with the script's id through the handler's Invoke, not through this
  // HRESULT.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;  // slot 27
  virtual HRESULT STDMETHODCALLTYPE unused_slot_28() { return E_NOTIMPL; }
  // The result comes back as a string through the handler's Invoke; this HRESULT only reports
  // whether the call was accepted.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(
      LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;  // slot 29
  virtual HRESULT STDMETHODCALLTYPE unused_slot_30() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_31() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_32() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_33() { return E_NOTIMPL; }
  // Messages arrive through the arguments below; TryGetWebMessageAsString (slot 5) reads one as
  // text.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventToken* token) = 0;  // slot 34
  virtual HRESULT STDMETHODCALLTYPE unused_slot_35() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_36() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_37() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_38() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_39() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_40() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_41() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_42() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_43() { return E_NOTIMPL; }
  // Of its arguments, only put_Handled (slot 6) is declared for use.
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* handler, EventToken* token) = 0;  // slot 44
  virtual HRESULT STDMETHODCALLTYPE unused_slot_45() { return E_NOTIMPL; }
  // Its handler gets args of plain IUnknown, which carry nothing the host reads.
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(
      ICoreWebView2DocumentTitleChangedEventHandler* handler, EventToken* token) = 0;  // slot 46
  virtual HRESULT STDMETHODCALLTYPE unused_slot_47() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_48() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_49() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_50() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_51() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_52() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_53() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_54() { return E_NOTIMPL; }
  // The handler fires only for requests that match a filter added through slot 57 or slot 123;
  // with no filter it is never invoked.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* handler, EventToken* token) = 0;  // slot 55
  virtual HRESULT STDMETHODCALLTYPE unused_slot_56() { return E_NOTIMPL; }
  // uri is a pattern matched against request URIs, and context narrows which resources match;
  // kWebResourceContextAll narrows nothing.
  virtual HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext context) = 0;  // slot 57
  virtual HRESULT STDMETHODCALLTYPE unused_slot_58() { return E_NOTIMPL; }
  // Like DocumentTitleChanged, its handler gets args of plain IUnknown.
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
      ICoreWebView2WindowCloseRequestedEventHandler* handler, EventToken* token) = 0;  // slot 59
  virtual HRESULT STDMETHODCALLTYPE unused_slot_60() { return E_NOTIMPL; }
};

// Starts at slot 61, right after the base's slot 60. Every ICoreWebView2_N below continues from
// its base the same way, and each has to be reached through QueryInterface.
struct ICoreWebView2_2 : public ICoreWebView2 {
  static constexpr IID kIid = parse_iid("9e8f0cf8-e670-4b5e-b2bc-73e061e3184c");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_61() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_62() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_63() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_64() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_65() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_66() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_67() { return E_NOTIMPL; }
};

struct ICoreWebView2_3 : public ICoreWebView2_2 {
  static constexpr IID kIid = parse_iid("a0d6df20-3b92-416d-aa0c-437a9c727857");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_68() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_69() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_70() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_71() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_72() { return E_NOTIMPL; }
};

struct ICoreWebView2_4 : public ICoreWebView2_3 {
  static constexpr IID kIid = parse_iid("20d02d59-6df2-42dc-bd06-f98a694b1302");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_73() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_74() { return E_NOTIMPL; }
  // ICoreWebView2_3 ends at 72 and this level opens with two unused entries, 73 and 74, so
  // add_DownloadStarting lands on 75.
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(
      ICoreWebView2DownloadStartingEventHandler* handler, EventToken* token) = 0;  // slot 75
  virtual HRESULT STDMETHODCALLTYPE unused_slot_76() { return E_NOTIMPL; }
};

struct ICoreWebView2_5 : public ICoreWebView2_4 {
  static constexpr IID kIid = parse_iid("bedb11b8-d63c-11eb-b8bc-0242ac130003");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_77() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_78() { return E_NOTIMPL; }
};

struct ICoreWebView2_6 : public ICoreWebView2_5 {
  static constexpr IID kIid = parse_iid("499aadac-d92c-4589-8a75-111bfc167795");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_79() { return E_NOTIMPL; }
};

struct ICoreWebView2_7 : public ICoreWebView2_6 {
  static constexpr IID kIid = parse_iid("79c24d83-09a3-45ae-9418-487f32a58740");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_80() { return E_NOTIMPL; }
};

struct ICoreWebView2_8 : public ICoreWebView2_7 {
  static constexpr IID kIid = parse_iid("e9632730-6e1e-43ab-b7b8-7b2c9e62e094");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_81() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_82() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_83() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_84() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_85() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_86() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_87() { return E_NOTIMPL; }
};

struct ICoreWebView2_9 : public ICoreWebView2_8 {
  static constexpr IID kIid = parse_iid("4d7b2eab-9fdc-468d-b998-a9260b5ed651");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_88() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_89() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_90() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_91() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_92() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_93() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_94() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_95() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_96() { return E_NOTIMPL; }
};

// Two entries, 97 and 98, after ICoreWebView2_9's nine entries from 88 to 96.
struct ICoreWebView2_10 : public ICoreWebView2_9 {
  static constexpr IID kIid = parse_iid("b1690564-6f5a-4983-8e48-31d1143fecdb");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_97() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_98() { return E_NOTIMPL; }
};

struct ICoreWebView2_11 : public ICoreWebView2_10 {
  static constexpr IID kIid = parse_iid("0be78e56-c193-4051-b943-23b460c08bdb");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_99() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_100() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_101() { return E_NOTIMPL; }
};

struct ICoreWebView2_12 : public ICoreWebView2_11 {
  static constexpr IID kIid = parse_iid("35d69927-bcfa-4566-9349-6b3e0d154cac");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_102() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_103() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_104() { return E_NOTIMPL; }
};

struct ICoreWebView2_13 : public ICoreWebView2_12 {
  static constexpr IID kIid = parse_iid("f75f09a8-667e-4983-88d6-c8773f315e84");
  // ICoreWebView2_12 ends at slot 104, so get_Profile is 105; the profile comes back with one
  // reference the caller owns.
  virtual HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) = 0;  // slot 105
};

struct ICoreWebView2_14 : public ICoreWebView2_13 {
  static constexpr IID kIid = parse_iid("6daa4f10-4a90-4753-8898-77c5df534165");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_106() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_107() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_108() { return E_NOTIMPL; }
};

struct ICoreWebView2_15 : public ICoreWebView2_14 {
  static constexpr IID kIid = parse_iid("517b2d1d-7dae-4a66-a4f4-10352ffb9518");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_109() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_110() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_111() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_112() { return E_NOTIMPL; }
};

struct ICoreWebView2_16 : public ICoreWebView2_15 {
  static constexpr IID kIid = parse_iid("0eb34dc9-9f91-41e1-8639-95cd5943906b");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_113() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_114() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_115() { return E_NOTIMPL; }
};

struct ICoreWebView2_17 : public ICoreWebView2_16 {
  static constexpr IID kIid = parse_iid("702e75d4-fd44-434d-9d70-1a68a6b1192a");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_116() { return E_NOTIMPL; }
};

struct ICoreWebView2_18 : public ICoreWebView2_17 {
  static constexpr IID kIid = parse_iid("7a626017-28be-49b2-b865-3ba2b3522d90");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_117() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_118() { return E_NOTIMPL; }
};

struct ICoreWebView2_19 : public ICoreWebView2_18 {
  static constexpr IID kIid = parse_iid("6921f954-79b0-437f-a997-c85811897c68");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_119() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_120() { return E_NOTIMPL; }
};

struct ICoreWebView2_20 : public ICoreWebView2_19 {
  static constexpr IID kIid = parse_iid("b4bc1926-7305-11ee-b962-0242ac120002");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_121() { return E_NOTIMPL; }
};

struct ICoreWebView2_21 : public ICoreWebView2_20 {
  static constexpr IID kIid = parse_iid("c4980dea-587b-43b9-8143-3ef3bf552d95");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_122() { return E_NOTIMPL; }
};

struct ICoreWebView2_22 : public ICoreWebView2_21 {
  static constexpr IID kIid = parse_iid("db75dfc7-a857-4632-a398-6969dde26c0a");
  // Slot 123, after ICoreWebView2_21's 122. It is slot 57's filter plus a
  // WebResourceRequestSourceKinds value, which must be a single enumerator or a combination cast
  // back to the enum.
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext context,
      WebResourceRequestSourceKinds source_kinds) = 0;  // slot 123
  virtual HRESULT STDMETHODCALLTYPE unused_slot_124() { return E_NOTIMPL; }
};

// The first six entries are unused, so put_PreferredColorScheme is slot 9.
struct ICoreWebView2Profile : public IUnknown {
  static constexpr IID kIid = parse_iid("79110ad3-cd5d-4373-8bc3-c60658f17a5f");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE
  put_PreferredColorScheme(PreferredColorScheme value) = 0;  // slot 9
};

// Spans slots 3 to 20, with setters interleaved among unused entries as in the controller.
struct ICoreWebView2Settings : public IUnknown {
  static constexpr IID kIid = parse_iid("e562e4f0-d7fa-43ac-8d71-c05150499f00");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  // Slot 4, after one unused entry at 3.
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) = 0;  // slot 4
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_9() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) = 0;  // slot 10
  virtual HRESULT STDMETHODCALLTYPE unused_slot_11() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) = 0;  // slot 12
  virtual HRESULT STDMETHODCALLTYPE unused_slot_13() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) = 0;  // slot 14
  virtual HRESULT STDMETHODCALLTYPE unused_slot_15() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_16() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_17() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) = 0;  // slot 18
  virtual HRESULT STDMETHODCALLTYPE unused_slot_19() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_20() { return E_NOTIMPL; }
};

// Continues at 21. The chain through Settings9 runs to slot 38, and each level is reached through
// its own QueryInterface.
struct ICoreWebView2Settings2 : public ICoreWebView2Settings {
  static constexpr IID kIid = parse_iid("ee9a0f68-f46c-4e32-ac23-ef8cac224d2a");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_21() { return E_NOTIMPL; }
  // The user agent string is only lent for the call.
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) = 0;  // slot 22
};

struct ICoreWebView2Settings3 : public ICoreWebView2Settings2 {
  static constexpr IID kIid = parse_iid("fdb5ab74-af33-4854-84f0-0a631deb5eba");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_23() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE
  put_AreBrowserAcceleratorKeysEnabled(BOOL value) = 0;  // slot 24
};

struct ICoreWebView2Settings4 : public ICoreWebView2Settings3 {
  static constexpr IID kIid = parse_iid("cb56846c-4168-4d53-b04f-03b6d6796ff2");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_25() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_26() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_27() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL value) = 0;  // slot 28
};

struct ICoreWebView2Settings5 : public ICoreWebView2Settings4 {
  static constexpr IID kIid = parse_iid("183e7052-1d03-43a0-ab99-98e043b66b39");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_29() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL value) = 0;  // slot 30
};

struct ICoreWebView2Settings6 : public ICoreWebView2Settings5 {
  static constexpr IID kIid = parse_iid("11cb3acd-9bc8-43b8-83bf-f40753714f87");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_31() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL value) = 0;  // slot 32
};

struct ICoreWebView2Settings7 : public ICoreWebView2Settings6 {
  static constexpr IID kIid = parse_iid("488dc902-35ef-42d2-bc7d-94b65c4bc49c");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_33() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_34() { return E_NOTIMPL; }
};

struct ICoreWebView2Settings8 : public ICoreWebView2Settings7 {
  static constexpr IID kIid = parse_iid("9e6b0e8f-86ad-4e81-8147-a9b5edb68650");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_35() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_36() { return E_NOTIMPL; }
};

struct ICoreWebView2Settings9 : public ICoreWebView2Settings8 {
  static constexpr IID kIid = parse_iid("0528a73b-e92d-49f4-927a-e547dddaa37d");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_37() { return E_NOTIMPL; }
  // Slot 38 is the last entry of the chain: Settings8 ends at 36, and Settings9 opens with an
  // unused 37.
  virtual HRESULT STDMETHODCALLTYPE put_IsNonClientRegionSupportEnabled(BOOL value) = 0;  // slot 38
};

// The args are lent for the Invoke call; keeping them past it takes an AddRef. The string from
// get_Uri is the handler's to free with CoTaskMemFree.
struct ICoreWebView2NavigationStartingEventArgs : public IUnknown {
  static constexpr IID kIid = parse_iid("5b495469-e119-438a-9b18-7604f25f2e49");
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  // Takes effect only when set during the handler's Invoke, before the engine goes on with the
  // navigation.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;  // slot 8
  virtual HRESULT STDMETHODCALLTYPE unused_slot_9() { return E_NOTIMPL; }
};

struct ICoreWebView2ContentLoadingEventArgs : public IUnknown {
  static constexpr IID kIid = parse_iid("0c8a1275-9b6b-4901-87ad-70df25bafa6e");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
};

struct ICoreWebView2NavigationCompletedEventArgs : public IUnknown {
  static constexpr IID kIid = parse_iid("30d68b7d-20d9-4752-a9ca-ec8448fbb5c1");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
};

struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
  static constexpr IID kIid = parse_iid("34acb11c-fc37-4418-9132-f9c21d1eafb9");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  // TRUE marks the new-window request as dealt with by the host.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;  // slot 6
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_9() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_10() { return E_NOTIMPL; }
};

// get_DownloadOperation returns the operation with a reference the caller owns; the operation's
// own get_Uri is its slot 9.
struct ICoreWebView2DownloadStartingEventArgs : public IUnknown {
  static constexpr IID kIid = parse_iid("e99bbe21-43e9-4544-a732-282764eafa60");
  virtual HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;           // slot 5
  // The path string from the getter is freed with CoTaskMemFree; the setter's path is only lent
  // for the call.
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) = 0;  // slot 6
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) = 0;  // slot 7
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;  // slot 9
  virtual HRESULT STDMETHODCALLTYPE unused_slot_10() { return E_NOTIMPL; }
};

struct ICoreWebView2DownloadOperation : public IUnknown {
  static constexpr IID kIid = parse_iid("3d6b6cf2-afe1-44c7-a995-c65117714336");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;  // slot 9
  virtual HRESULT STDMETHODCALLTYPE unused_slot_10() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_11() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_12() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_13() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_14() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_15() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_16() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_17() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_18() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_19() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_20() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_21() { return E_NOTIMPL; }
};

// get_Request gives the request, and put_Response sets the answer. GetDeferral keeps the request
// open after Invoke returns, so an answer can be set later and then finished by calling Complete
// on the deferral.
struct ICoreWebView2WebResourceRequestedEventArgs : public IUnknown {
  static constexpr IID kIid = parse_iid("453e667f-12c7-49d4-be6d-ddbe7956f57a");
  virtual HRESULT STDMETHODCALLTYPE
  get_Request(ICoreWebView2WebResourceRequest** request) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE
  put_Response(ICoreWebView2WebResourceResponse* response) = 0;                         // slot 5
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;  // slot 6
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
};

struct ICoreWebView2WebResourceRequest : public IUnknown {
  static constexpr IID kIid = parse_iid("97055cd4-512c-4264-8b5f-e3f446cea6a5");
  // Strings from get_Uri and get_Method are the caller's to free with CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;  // slot 5
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  // The body stream comes back with a reference the caller owns and releases after reading it.
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;  // slot 7
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE
  get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;  // slot 9
};

// None of its slots is called. The object is only made by Environment slot 4 and handed to
// put_Response, so only its IUnknown part is ever used.
struct ICoreWebView2WebResourceResponse : public IUnknown {
  static constexpr IID kIid = parse_iid("aafcc94f-fa27-48fd-97df-830ef75aaec9");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_8() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_9() { return E_NOTIMPL; }
};

struct ICoreWebView2HttpRequestHeaders : public IUnknown {
  static constexpr IID kIid = parse_iid("e86cac0e-5523-465c-b536-8fb9fc8c8c60");
  virtual HRESULT STDMETHODCALLTYPE unused_slot_3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE unused_slot_7() { return E_NOTIMPL; }
  // Slot 8, after five unused entries; the iterator comes back with a reference the caller owns.
  virtual HRESULT STDMETHODCALLTYPE
  GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;  // slot 8
};

// To walk the headers: while get_HasCurrentHeader reports TRUE, GetCurrentHeader yields a name and
// a value, both freed with CoTaskMemFree. MoveNext then advances, and a has_next of FALSE ends the
// walk.
struct ICoreWebView2HttpHeadersCollectionIterator : public IUnknown {
  static constexpr IID kIid = parse_iid("0702fc30-f43b-47bb-ab52-a42cb552ad9f");
  virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) = 0;        // slot 4
  virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) = 0;                       // slot 5
};

struct ICoreWebView2Deferral : public IUnknown {
  static constexpr IID kIid = parse_iid("c10e7f7b-b585-46f0-a623-8befbf3e4ee0");
  // Until Complete is called, the request waits for its response; calling it releases the request
  // to the engine.
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;  // slot 3
};

struct ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
  static constexpr IID kIid = parse_iid("0f99a40c-e962-4207-9e92-e3d542eff849");
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;  // slot 3
  virtual HRESULT STDMETHODCALLTYPE unused_slot_4() { return E_NOTIMPL; }
  // This is a Try call: its HRESULT must succeed before message is read, and the string is freed
  // with CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) = 0;  // slot 5
};

// Completion and event handlers, implemented by the host: one Invoke at slot 3.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown {
  // The host's class must also define QueryInterface, AddRef and Release, which IUnknown leaves
  // pure. Invoke returns into the engine's frames, so no exception may leave it; the shell's
  // guard() keeps the error and returns its on_error value, such as an HRESULT, instead.
  static constexpr IID kIid = parse_iid("4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d");
  // Check error_code before using environment. The pointer is lent for the call and needs an
  // AddRef if it is to be kept.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code,
                                           ICoreWebView2Environment* environment) = 0;  // slot 3
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("6c4819f3-c9b7-4260-8127-c9f5bde7f68c");
  // As with the environment, check error_code first; controller is lent for the call and needs an
  // AddRef if it is to be kept.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code,
                                           ICoreWebView2Controller* controller) = 0;  // slot 3
};

struct ICoreWebView2NavigationStartingEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("9adbe429-f36d-432b-9ddc-f8881fbd76e3");
  // sender and args are lent only for the call; an AddRef is needed to keep either.
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;  // slot 3
};

struct ICoreWebView2ContentLoadingEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("364471e7-f2be-4910-bdba-d72077d51c4b");
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) = 0;  // slot 3
};

struct ICoreWebView2NavigationCompletedEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("d33a35bf-1c49-4f98-93ab-006e0533fe1c");
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) = 0;  // slot 3
};

struct ICoreWebView2NewWindowRequestedEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("d4c185fe-c81c-4989-97af-2d3fa7ab5651");
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;  // slot 3
};

struct ICoreWebView2DownloadStartingEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("efedc989-c396-41ca-83f7-07f845a55724");
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2DownloadStartingEventArgs* args) = 0;  // slot 3
};

struct ICoreWebView2WebResourceRequestedEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("ab00b74c-15f1-4646-80e8-e76341d25d71");
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) = 0;  // slot 3
};

struct ICoreWebView2WebMessageReceivedEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("57213f19-00e6-49fa-8e07-898ea01ecbd2");
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;  // slot 3
};

struct ICoreWebView2WindowCloseRequestedEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("5c19e9e0-092f-486b-affa-ca8231913039");
  // args is plain IUnknown, so nothing beyond the sender reaches the handler.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;  // slot 3
};

struct ICoreWebView2DocumentTitleChangedEventHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("f5f2b923-953e-4042-9f95-f3a118e1afd4");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;  // slot 3
};

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("b99369f3-9b11-47b5-bc6f-8e7895fcea17");
  // id is lent for the call; copy it to keep it.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR id) = 0;  // slot 3
};

struct ICoreWebView2ExecuteScriptCompletedHandler : public IUnknown {
  static constexpr IID kIid = parse_iid("49511172-cc67-4bca-9923-137112f4c4cc");
  // result_json is lent for the call; copy it before Invoke returns.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR result_json) = 0;  // slot 3
};

}  // namespace orvix::host::webview2
