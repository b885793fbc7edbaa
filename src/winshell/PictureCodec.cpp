/*
 * Turns encoded picture bytes into 32-bit B, G, R, A pixel pictures and pixel pictures back into
 * PNG bytes. Decoding tries the PNG reader from the effects library first and falls back to the
 * Windows Imaging Component, while encoding always goes through that component. Each call opens
 * COM for its own length with ComScope and holds every COM object in a ComRef, so any failed step
 * can simply return an empty result. An empty picture or an empty string is the only sign of
 * failure.
 */
#include "winshell/PictureCodec.h"

#include <objbase.h>
#include <wincodec.h>

#include <utility>

#include "shell/effects/PngPixels.h"

namespace tavrin::winshell {
namespace {

// Bytes that begin with this go to the built-in PNG reader before any COM work.
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Releases a COM object at the end of a scope.
template <typename T>
class ComRef {
  public:
    ComRef() = default;
    // Copying is deleted so each held object is released exactly once.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (m_object != nullptr) {
            m_object->Release();
        }
    }
    T** Out() { return &m_object; }
    T* operator->() const { return m_object; }
    T* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    T* m_object = nullptr;
};

// COM on this thread for the length of one call (a thread that has it already keeps it).
class ComScope {
  public:
    // A thread that already has COM gets S_FALSE, which still counts as success, so the matching
    // CoUninitialize keeps its count balanced. A thread in the other apartment mode fails here,
    // skips the uninitialise and keeps using its own COM.
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }

  private:
    HRESULT m_result;
};

bool MakeFactory(ComRef<IWICImagingFactory>& factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.Out())));
}

}  // namespace

Picture DecodePicture(std::string_view bytes, bool premultiplied) {
    if (bytes.empty() || bytes.size() > 0x7fffffffu) {
        return {};
    }
    // The PNGs the launcher meets at start (the background cache, the built-in and drawn
    // heads, skins) are read without the imaging component; it loads for anything else.
    if (bytes.starts_with(kPngSignature)) {
        // If the PNG reader fails, the bytes still go on to the imaging component below.
        Result<Picture> read =
            ReadPngPixels(bytes, premultiplied ? PngAlpha::Premultiplied : PngAlpha::Straight);
        if (read.Ok()) {
            return std::move(read).Value();
        }
    }
    ComScope com;
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
    // Only the first frame is decoded, converted to premultiplied or straight BGRA to match the
    // pixel layout; any failed step gives an empty picture.
    if (!MakeFactory(factory) || FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(
            stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                         static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
        FAILED(decoder->GetFrame(0, frame.Out())) ||
        FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(
            frame.Get(),
            premultiplied ? GUID_WICPixelFormat32bppPBGRA : GUID_WICPixelFormat32bppBGRA,
            WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
        return {};
    }
    UINT width = 0;
    UINT height = 0;
    // Pictures beyond 16384 pixels a side are not backgrounds or skins; they would only cost
    // memory.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 ||
        height > 16384) {
        return {};
    }
    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    // For example, 64 by 32 pixels gives a row stride of 256 bytes and a buffer of 8192 bytes.
    if (FAILED(converter->CopyPixels(nullptr, width * 4,
                                     static_cast<UINT>(picture.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(picture.pixels.data())))) {
        return {};
    }
    return picture;
}

std::string EncodePng(const Picture& picture, bool straightAlpha) {
    if (picture.Empty()) {
        return {};
    }
    ComScope com;
    ComRef<IWICImagingFactory> factory;
    // With delete-on-release set, the stream's memory goes with the stream, so the bytes are
    // copied out before returning.
    ComRef<IStream> stream;
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    if (!MakeFactory(factory) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) ||
        FAILED(frame->Initialize(nullptr)) ||
        FAILED(
            frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height)))) {
        return {};
    }
    // Without straight alpha the alpha byte is dropped and a 32-bit BGR layout is asked for.
    const WICPixelFormatGUID wanted =
        straightAlpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat32bppBGR;
    WICPixelFormatGUID format = wanted;
    // SetPixelFormat writes back the layout the encoder will actually take, which may differ from
    // the one asked for.
    if (FAILED(frame->SetPixelFormat(&format))) {
        return {};
    }
    // The encoder may ask for another layout (24-bit); convert the rows then.
    std::vector<BYTE> rows;
    UINT stride = static_cast<UINT>(picture.width) * 4;
    const BYTE* data = reinterpret_cast<const BYTE*>(picture.pixels.data());
    if (!straightAlpha && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        stride = static_cast<UINT>(picture.width) * 3;
        rows.resize(static_cast<std::size_t>(stride) * picture.height);
        // Each 32-bit pixel keeps its low three bytes; for example, 0x80FF4020 becomes 0x20, 0x40,
        // 0xFF, and the alpha 0x80 is lost.
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            const std::uint32_t pixel = picture.pixels[i];
            rows[i * 3] = static_cast<BYTE>(pixel);
            rows[i * 3 + 1] = static_cast<BYTE>(pixel >> 8);
            rows[i * 3 + 2] = static_cast<BYTE>(pixel >> 16);
        }
        data = rows.data();
    } else if (!IsEqualGUID(format, wanted)) {
        return {};  // (an encoder that drops the alpha channel gives no head)
    }
    if (FAILED(frame->WritePixels(static_cast<UINT>(picture.height), stride,
                                  stride * static_cast<UINT>(picture.height),
                                  const_cast<BYTE*>(data))) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
        return {};
    }
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.Get(), &memory))) {
        return {};
    }
    STATSTG stat{};
    // The HGLOBAL block may be larger than the PNG, so the stream's own size decides how many
    // bytes are copied.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) {
        return {};
    }
    const void* bytes = GlobalLock(memory);
    if (bytes == nullptr) {
        return {};
    }
    std::string png(static_cast<const char*>(bytes),
                    static_cast<std::size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return png;
}

}  // namespace tavrin::winshell
