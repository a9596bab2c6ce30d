#pragma once

#include <cstdint>

#include "serial/com_types.h"

namespace vornalite::serial {

class TCustomComPort;

// The four settings groups of a port. A group made by its port keeps a
// back-reference to have each change applied to the open device; a group
// made alone (port null) only holds values, to be assigned to a port's group.
// A change to an equal value does nothing.
//
// Assign copies every value from another group of the same kind and applies
// nothing; copying the group object itself is not offered, since a copy
// would share the port.

class TComParity {
 public:
  explicit TComParity(TCustomComPort* port = nullptr) noexcept : port_(port) {}
  TComParity(const TComParity&) = delete;
  TComParity& operator=(const TComParity&) = delete;

  void Assign(const TComParity& source) noexcept;
  TCustomComPort* ComPort() const noexcept { return port_; }

  TParityBits Bits() const noexcept { return bits_; }
  void SetBits(TParityBits value);
  bool Check() const noexcept { return check_; }
  void SetCheck(bool value);
  bool Replace() const noexcept { return replace_; }
  void SetReplace(bool value);
  char ReplaceChar() const noexcept { return replace_char_; }
  void SetReplaceChar(char value);

 private:
  template <class T>
  void Change(T& field, T value);

  TCustomComPort* port_;
  TParityBits bits_ = TParityBits::prNone;
  bool check_ = false;
  bool replace_ = false;
  char replace_char_ = 0;
};

class TComFlowControl {
 public:
  explicit TComFlowControl(TCustomComPort* port = nullptr) noexcept : port_(port) {}
  TComFlowControl(const TComFlowControl&) = delete;
  TComFlowControl& operator=(const TComFlowControl&) = delete;

  void Assign(const TComFlowControl& source) noexcept;
  TCustomComPort* ComPort() const noexcept { return port_; }

  // The preset that the RTS control, CTS output flow and the two XON/XOFF
  // directions amount to; fcCustom when they match no preset.
  TFlowControl FlowControl() const noexcept;
  // Any preset but fcCustom first clears those four and then sets its own;
  // fcCustom changes nothing. The line settings are applied in every case.
  void SetFlowControl(TFlowControl value);

  bool OutCTSFlow() const noexcept { return out_cts_flow_; }
  void SetOutCTSFlow(bool value);
  bool OutDSRFlow() const noexcept { return out_dsr_flow_; }
  void SetOutDSRFlow(bool value);
  TDTRFlowControl ControlDTR() const noexcept { return control_dtr_; }
  void SetControlDTR(TDTRFlowControl value);
  TRTSFlowControl ControlRTS() const noexcept { return control_rts_; }
  void SetControlRTS(TRTSFlowControl value);
  bool XonXoffOut() const noexcept { return xon_xoff_out_; }
  void SetXonXoffOut(bool value);
  bool XonXoffIn() const noexcept { return xon_xoff_in_; }
  void SetXonXoffIn(bool value);
  bool DSRSensitivity() const noexcept { return dsr_sensitivity_; }
  void SetDSRSensitivity(bool value);
  bool TxContinueOnXoff() const noexcept { return tx_continue_on_xoff_; }
  void SetTxContinueOnXoff(bool value);
  char XonChar() const noexcept { return xon_char_; }
  void SetXonChar(char value);
  char XoffChar() const noexcept { return xoff_char_; }
  void SetXoffChar(char value);

 private:
  template <class T>
  void Change(T& field, T value);
  void Apply();

  TCustomComPort* port_;
  bool out_cts_flow_ = false;
  bool out_dsr_flow_ = false;
  TDTRFlowControl control_dtr_ = TDTRFlowControl::dtrDisable;
  TRTSFlowControl control_rts_ = TRTSFlowControl::rtsDisable;
  bool xon_xoff_out_ = false;
  bool xon_xoff_in_ = false;
  bool dsr_sensitivity_ = false;
  bool tx_continue_on_xoff_ = false;
  char xon_char_ = 17;
  char xoff_char_ = 19;
};

// Milliseconds; multipliers per byte. -1 stands for the all-ones value.
class TComTimeouts {
 public:
  explicit TComTimeouts(TCustomComPort* port = nullptr) noexcept : port_(port) {}
  TComTimeouts(const TComTimeouts&) = delete;
  TComTimeouts& operator=(const TComTimeouts&) = delete;

  void Assign(const TComTimeouts& source) noexcept;
  TCustomComPort* ComPort() const noexcept { return port_; }

  std::int32_t ReadInterval() const noexcept { return read_interval_; }
  void SetReadInterval(std::int32_t value);
  std::int32_t ReadTotalMultiplier() const noexcept { return read_total_multiplier_; }
  void SetReadTotalMultiplier(std::int32_t value);
  std::int32_t ReadTotalConstant() const noexcept { return read_total_constant_; }
  void SetReadTotalConstant(std::int32_t value);
  std::int32_t WriteTotalMultiplier() const noexcept { return write_total_multiplier_; }
  void SetWriteTotalMultiplier(std::int32_t value);
  std::int32_t WriteTotalConstant() const noexcept { return write_total_constant_; }
  void SetWriteTotalConstant(std::int32_t value);

 private:
  void Change(std::int32_t& field, std::int32_t value);

  TCustomComPort* port_;
  std::int32_t read_interval_ = -1;
  std::int32_t read_total_multiplier_ = 0;
  std::int32_t read_total_constant_ = 0;
  std::int32_t write_total_multiplier_ = 100;
  std::int32_t write_total_constant_ = 1000;
};

// Device queue sizes in bytes. A positive odd size is stored one less.
class TComBuffer {
 public:
  explicit TComBuffer(TCustomComPort* port = nullptr) noexcept : port_(port) {}
  TComBuffer(const TComBuffer&) = delete;
  TComBuffer& operator=(const TComBuffer&) = delete;

  void Assign(const TComBuffer& source) noexcept;
  TCustomComPort* ComPort() const noexcept { return port_; }

  std::int32_t InputSize() const noexcept { return input_size_; }
  void SetInputSize(std::int32_t value);
  std::int32_t OutputSize() const noexcept { return output_size_; }
  void SetOutputSize(std::int32_t value);

 private:
  void Change(std::int32_t& field, std::int32_t value);

  TCustomComPort* port_;
  std::int32_t input_size_ = 1024;
  std::int32_t output_size_ = 1024;
};

}  // namespace vornalite::serial
