// A text field of the profile form: one generated id, its label, the one-line input or
// the text area (with a button beside it when given) and an optional note under it (a
// hint, an error or a warning), which also describes the field for screen readers; an
// error or a warning is announced when it appears.
import { type ReactNode, useId } from 'react';

const NOTE_ROLES: Record<FieldNote['kind'], 'alert' | 'status' | undefined> = {
  hint: undefined,
  error: 'alert',
  warning: 'status',
};

export interface FieldNote {
  kind: 'hint' | 'error' | 'warning';
  text: string;
}

export function TextField({
  label,
  value,
  onChange,
  note,
  lines,
  mono = false,
  invalid,
  button,
  autoFocus,
  maxLength,
  placeholder,
}: {
  label: string;
  value: string;
  onChange(value: string): void;
  note?: FieldNote | null;
  /** A text area of that many rows instead of one line. */
  lines?: number;
  /** Monospaced and never spell-checked: commands, paths, variables. */
  mono?: boolean;
  invalid?: boolean;
  /** Beside the input (a browse button). */
  button?: ReactNode;
  autoFocus?: boolean;
  maxLength?: number;
  placeholder?: string;
}) {
  const id = useId();
  const common = {
    id,
    className: mono ? 'profile-form__input profile-form__input--mono' : 'profile-form__input',
    spellCheck: mono ? false : undefined,
    value,
    'aria-invalid': invalid,
    'aria-describedby': note ? `${id}-note` : undefined,
  };
  const control =
    lines === undefined ? (
      <input
        {...common}
        type="text"
        maxLength={maxLength}
        autoFocus={autoFocus}
        placeholder={placeholder}
        onChange={(event) => onChange(event.target.value)}
      />
    ) : (
      <textarea {...common} rows={lines} onChange={(event) => onChange(event.target.value)} />
    );
  return (
    <div className="profile-form__field">
      <label htmlFor={id}>{label}</label>
      {button ? (
        <div className="profile-form__with-button">
          {control}
          {button}
        </div>
      ) : (
        control
      )}
      {note && (
        <p id={`${id}-note`} className={`profile-form__${note.kind}`} role={NOTE_ROLES[note.kind]}>
          {note.text}
        </p>
      )}
    </div>
  );
}
