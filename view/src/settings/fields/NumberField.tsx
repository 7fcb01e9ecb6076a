// A labelled whole-number box with an optional hint: a number in its range is handed back
// as typed; anything else keeps the stored value and says why under the box until it is
// corrected (leaving the box puts the stored value back).
import { useEffect, useId, useState } from 'react';
import './fields.css';

/** The typed text as a whole number in [min, max]; null when it is not one. */
export function wholeNumberIn(text: string, min: number, max: number): number | null {
  if (!/^\s*\d+\s*$/.test(text)) return null;
  const value = Number(text);
  return value >= min && value <= max ? value : null;
}

export function NumberField({
  label,
  hint,
  value,
  min,
  max,
  error,
  disabled = false,
  onChange,
}: {
  label: string;
  hint?: string;
  value: number;
  min: number;
  max: number;
  /** The text shown while the box holds no number in the range. */
  error: string;
  disabled?: boolean;
  onChange(value: number): void;
}) {
  const id = useId();
  const [draft, setDraft] = useState(String(value));
  useEffect(() => setDraft(String(value)), [value]);
  const invalid = wholeNumberIn(draft, min, max) === null;
  const described = [hint ? `${id}-hint` : '', invalid ? `${id}-error` : ''].filter(Boolean).join(' ');
  return (
    <div className="field">
      <label htmlFor={id} className="field__label">
        {label}
      </label>
      <input
        id={id}
        type="number"
        inputMode="numeric"
        className="field__input field__input--number"
        min={min}
        max={max}
        step={1}
        value={draft}
        disabled={disabled}
        aria-invalid={invalid}
        aria-describedby={described === '' ? undefined : described}
        onChange={(event) => {
          setDraft(event.target.value);
          const chosen = wholeNumberIn(event.target.value, min, max);
          if (chosen !== null && chosen !== value) onChange(chosen);
        }}
        onBlur={() => setDraft(String(value))}
      />
      {invalid && (
        <p id={`${id}-error`} className="field__hint field__hint--warning" role="alert">
          {error}
        </p>
      )}
      {hint && (
        <p id={`${id}-hint`} className="field__hint">
          {hint}
        </p>
      )}
    </div>
  );
}
