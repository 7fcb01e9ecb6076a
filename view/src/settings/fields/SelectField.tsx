// A labelled drop-down with an optional hint that also describes it. The options are
// given as values with their shown texts; the chosen value is handed back as given.
import { useId, type ReactNode } from 'react';
import './fields.css';

export interface SelectOption<T> {
  value: T;
  label: string;
}

export function SelectField<T extends string | number>({
  label,
  hint,
  value,
  options,
  onChange,
}: {
  label: string;
  hint?: ReactNode;
  value: T;
  options: readonly SelectOption<T>[];
  onChange(value: T): void;
}) {
  const id = useId();
  const index = options.findIndex((option) => option.value === value);
  return (
    <div className="field">
      <label htmlFor={id} className="field__label">
        {label}
      </label>
      <select
        id={id}
        className="field__select"
        value={String(index)}
        aria-describedby={hint ? `${id}-hint` : undefined}
        onChange={(event) => onChange(options[Number(event.target.value)].value)}
      >
        {options.map((option, i) => (
          <option key={String(option.value)} value={String(i)}>
            {option.label}
          </option>
        ))}
      </select>
      {hint && (
        <p id={`${id}-hint`} className="field__hint">
          {hint}
        </p>
      )}
    </div>
  );
}
