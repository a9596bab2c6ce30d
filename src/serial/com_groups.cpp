/*
 * These are the settings groups of a port; each holds values and passes every real change on to
 * the port that owns it. A setter goes through Change, which ignores an equal value, stores the
 * new one and asks the port to resend the whole matching record. Parity and flow control resend
 * the line settings, and the other two groups resend the time-outs or the queue sizes. The port
 * decides whether the device is open. Assign copies values without applying them, so the port's
 * SetParity, SetFlowControl, SetTimeouts and SetBuffer apply once after the copy.
 */
#include "serial/com_groups.h"

#include "serial/com_port.h"

namespace vornalite::serial {

// ---- TComParity

template <class T>
void TComParity::Change(T& field, T value) {
  // The early return keeps a repeated set of the same value from resending the settings to the
  // device.
  if (field == value) {
    return;
  }
  field = value;
  // The port is null for a group made alone, which only holds values.
  if (port_ != nullptr) {
    port_->ApplyLineSettings();
  }
}

// Nothing is applied here; the port's SetParity applies once after the whole copy rather than once
// per field.
void TComParity::Assign(const TComParity& source) noexcept {
  bits_ = source.bits_;
  check_ = source.check_;
  replace_ = source.replace_;
  replace_char_ = source.replace_char_;
}

void TComParity::SetBits(TParityBits value) {
  Change(bits_, value);
}
void TComParity::SetCheck(bool value) {
  Change(check_, value);
}
void TComParity::SetReplace(bool value) {
  Change(replace_, value);
}
void TComParity::SetReplaceChar(char value) {
  Change(replace_char_, value);
}

// ---- TComFlowControl

template <class T>
void TComFlowControl::Change(T& field, T value) {
  if (field == value) {
    return;
  }
  field = value;
  Apply();
}

void TComFlowControl::Apply() {
  if (port_ != nullptr) {
    port_->ApplyLineSettings();
  }
}

void TComFlowControl::Assign(const TComFlowControl& source) noexcept {
  out_cts_flow_ = source.out_cts_flow_;
  out_dsr_flow_ = source.out_dsr_flow_;
  control_dtr_ = source.control_dtr_;
  control_rts_ = source.control_rts_;
  xon_xoff_out_ = source.xon_xoff_out_;
  xon_xoff_in_ = source.xon_xoff_in_;
  dsr_sensitivity_ = source.dsr_sensitivity_;
  tx_continue_on_xoff_ = source.tx_continue_on_xoff_;
  xon_char_ = source.xon_char_;
  xoff_char_ = source.xoff_char_;
}

// Only the four fields that the presets write are read; DSR flow, DTR control and the XON/XOFF
// characters never change the answer. For example, rtsHandshake with CTS flow but XonXoffIn set
// gives fcCustom.
TFlowControl TComFlowControl::FlowControl() const noexcept {
  const bool rts_disabled = control_rts_ == TRTSFlowControl::rtsDisable;
  if (control_rts_ == TRTSFlowControl::rtsHandshake && out_cts_flow_ && !xon_xoff_in_ &&
      !xon_xoff_out_) {
    return TFlowControl::fcHardware;
  }
  // fcSoftware and fcNone both need RTS disabled and no CTS flow. They differ only in the two
  // XON/XOFF directions, and a mix with one on and one off falls through to fcCustom.
  if (rts_disabled && !out_cts_flow_ && xon_xoff_in_ && xon_xoff_out_) {
    return TFlowControl::fcSoftware;
  }
  if (rts_disabled && !out_cts_flow_ && !xon_xoff_in_ && !xon_xoff_out_) {
    return TFlowControl::fcNone;
  }
  return TFlowControl::fcCustom;
}

void TComFlowControl::SetFlowControl(TFlowControl value) {
  // The fields are written directly, not through Change, so the device gets one apply after all
  // four rather than up to four.
  if (value != TFlowControl::fcCustom) {
    control_rts_ = TRTSFlowControl::rtsDisable;
    out_cts_flow_ = false;
    xon_xoff_in_ = false;
    xon_xoff_out_ = false;
    if (value == TFlowControl::fcHardware) {
      control_rts_ = TRTSFlowControl::rtsHandshake;
      out_cts_flow_ = true;
    } else if (value == TFlowControl::fcSoftware) {
      xon_xoff_in_ = true;
      xon_xoff_out_ = true;
    }
  }
  // The settings are applied even when nothing changed, unlike the single-field setters, which
  // skip equal values.
  Apply();
}

void TComFlowControl::SetOutCTSFlow(bool value) {
  Change(out_cts_flow_, value);
}
void TComFlowControl::SetOutDSRFlow(bool value) {
  Change(out_dsr_flow_, value);
}
void TComFlowControl::SetControlDTR(TDTRFlowControl value) {
  Change(control_dtr_, value);
}
void TComFlowControl::SetControlRTS(TRTSFlowControl value) {
  Change(control_rts_, value);
}
void TComFlowControl::SetXonXoffOut(bool value) {
  Change(xon_xoff_out_, value);
}
void TComFlowControl::SetXonXoffIn(bool value) {
  Change(xon_xoff_in_, value);
}
void TComFlowControl::SetDSRSensitivity(bool value) {
  Change(dsr_sensitivity_, value);
}
void TComFlowControl::SetTxContinueOnXoff(bool value) {
  Change(tx_continue_on_xoff_, value);
}
void TComFlowControl::SetXonChar(char value) {
  Change(xon_char_, value);
}
void TComFlowControl::SetXoffChar(char value) {
  Change(xoff_char_, value);
}

// ---- TComTimeouts

void TComTimeouts::Change(std::int32_t& field, std::int32_t value) {
  // Any change resends all five time-outs together through ApplyTimeoutSettings.
  if (field == value) {
    return;
  }
  field = value;
  if (port_ != nullptr) {
    port_->ApplyTimeoutSettings();
  }
}

void TComTimeouts::Assign(const TComTimeouts& source) noexcept {
  read_interval_ = source.read_interval_;
  read_total_multiplier_ = source.read_total_multiplier_;
  read_total_constant_ = source.read_total_constant_;
  write_total_multiplier_ = source.write_total_multiplier_;
  write_total_constant_ = source.write_total_constant_;
}

void TComTimeouts::SetReadInterval(std::int32_t value) {
  Change(read_interval_, value);
}
void TComTimeouts::SetReadTotalMultiplier(std::int32_t value) {
  Change(read_total_multiplier_, value);
}
void TComTimeouts::SetReadTotalConstant(std::int32_t value) {
  Change(read_total_constant_, value);
}
void TComTimeouts::SetWriteTotalMultiplier(std::int32_t value) {
  Change(write_total_multiplier_, value);
}
void TComTimeouts::SetWriteTotalConstant(std::int32_t value) {
  Change(write_total_constant_, value);
}

// ---- TComBuffer

void TComBuffer::Change(std::int32_t& field, std::int32_t value) {
  // The check compares the raw request with the stored value. After 1025 is stored as 1024,
  // setting 1025 again passes the check, stores 1024 again and resends the queue sizes.
  if (field == value) {
    return;
  }
  // Stored sizes are even: a positive odd request is rounded down.
  field = (value > 0 && value % 2 == 1) ? value - 1 : value;
  if (port_ != nullptr) {
    port_->ApplyQueueSizes();
  }
}

// Stored sizes come only through Change or the even defaults, so the copied values are already
// even and need no rounding here.
void TComBuffer::Assign(const TComBuffer& source) noexcept {
  input_size_ = source.input_size_;
  output_size_ = source.output_size_;
}

void TComBuffer::SetInputSize(std::int32_t value) {
  Change(input_size_, value);
}
void TComBuffer::SetOutputSize(std::int32_t value) {
  Change(output_size_, value);
}

}  // namespace vornalite::serial
