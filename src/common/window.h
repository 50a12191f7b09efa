#pragma once
// The one window base class. The C++ object is bound to its HWND on WM_NCCREATE (kept in
// GWLP_USERDATA) and messages are routed to typed virtual handlers. No exception ever crosses back
// into Windows: a handler that throws simply ends, as every user-interface event does here.
#include <windows.h>

namespace cv::win {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND hwnd() const { return hwnd_; }

  // Registers a window class whose procedure routes to Window objects. Safe to call repeatedly.
  static bool RegisterWindowClass(const wchar_t* class_name, UINT style = CS_DBLCLKS, HICON icon = nullptr,
                                  HCURSOR cursor = nullptr, HBRUSH background = nullptr, HICON small_icon = nullptr);

  bool Create(const wchar_t* class_name, const wchar_t* title, DWORD style, DWORD ex_style, int x, int y,
              int width, int height, HWND parent = nullptr, HMENU menu = nullptr);
  void Destroy();

  static Window* FromHandle(HWND hwnd);

 protected:
  // Routes to the handlers below; override for messages without a typed handler, and call the base
  // for everything else.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT DefaultHandling(UINT msg, WPARAM wp, LPARAM lp);

  virtual bool OnCreate() { return true; }  // false aborts the creation
  virtual void OnDestroy() {}
  virtual bool OnClose() { return true; }   // false refuses the close
  virtual void OnPaint(HDC dc, const RECT& dirty) {}
  virtual void OnSize(int width, int height) {}
  virtual void OnTimer(UINT_PTR id) {}
  virtual bool OnCommand(int id, int code, HWND control) { return false; }
  virtual LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT& data) { return 0; }
  virtual bool OnMouse(UINT msg, POINT client, WPARAM keys) { return false; }
  virtual bool OnKeyDown(WPARAM vk, LPARAM flags) { return false; }

 private:
  static LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

// A window timer with a fixed id; starting it again replaces the interval.
class Timer {
 public:
  Timer(Window& owner, UINT_PTR id) : owner_(owner), id_(id) {}
  void Start(UINT interval_ms);
  void Stop();
  bool running() const { return running_; }
  UINT interval() const { return interval_; }
  UINT_PTR id() const { return id_; }

 private:
  Window& owner_;
  UINT_PTR id_;
  UINT interval_ = 0;
  bool running_ = false;
};

}  // namespace cv::win
